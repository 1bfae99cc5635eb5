#include "platform/framework_messages.h"

namespace dov::afxmsg {

const Message kFailedToOpenDoc{"ドキュメントを開くことに失敗しました。"};
const Message kFailedToSaveDoc{"ドキュメントを保存することに失敗しました。"};
const Message kFailedToCreateDoc{"空のドキュメントを作成できません。"};
const Message kAskToSave{"%1 への変更を保存しますか?"};

}  // namespace dov::afxmsg
