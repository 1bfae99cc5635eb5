#include "platform/framework_messages.h"

#include <cerrno>
#include <cstring>

#include "platform/cp932.h"

namespace dov::afxmsg {

const Message kFailedToOpenDoc{"ドキュメントを開くことに失敗しました。"};
const Message kFailedToSaveDoc{"ドキュメントを保存することに失敗しました。"};
const Message kFailedToCreateDoc{"空のドキュメントを作成できません。"};
const Message kAskToSave{"%1 への変更を保存しますか?"};

namespace {
const Message kNotFound{"ファイルまたはフォルダーが見つかりません。"};
const Message kNotFolder{"パスの途中にフォルダーでないものがあります。"};
const Message kDenied{"アクセスが拒否されました。"};
const Message kReadOnlyPlace{"書き込みのできない場所です。"};
const Message kDiskFull{"ディスクの空き領域が足りません。"};
const Message kIsFolder{"フォルダーです。"};
const Message kNameTooLong{"ファイル名が長すぎます。"};
const Message kTooManyOpen{"開いているファイルが多すぎます。"};
const Message kIoError{"読み書き中に装置のエラーが起きました。"};
const Message kFailureLine{"%1\n%2 : %3"};
}  // namespace

std::string SystemErrorText(int error) {
  switch (error) {
    case ENOENT: return kNotFound;
    case ENOTDIR: return kNotFolder;
    case EACCES:
    case EPERM: return kDenied;
    case EROFS: return kReadOnlyPlace;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EISDIR: return kIsFolder;
    case ENAMETOOLONG: return kNameTooLong;
    case EMFILE:
    case ENFILE: return kTooManyOpen;
    case EIO: return kIoError;
    default: return FromUtf8(std::strerror(error));
  }
}

std::string FileFailure(const Message& sentence, const std::string& path, int error) {
  return FileFailure(sentence, path, SystemErrorText(error));
}

std::string FileFailure(const Message& sentence, const std::string& path, const std::string& reason) {
  return FormatMessage(kFailureLine, {sentence.Text(), path, reason});
}

}  // namespace dov::afxmsg
