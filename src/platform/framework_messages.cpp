/*
 * Holds the framework's message texts and turns system error numbers, plus a few codes of the
 * program's own, into sentences for the user. SystemErrorText maps each error number to one text,
 * grouping related numbers together. FileFailure builds a report of the sentence, then the path
 * and reason on the next line. ReadFailure chooses between the caller's sentence, a too-large text
 * and a cannot-read text, and FilesUnread joins one such report per file, line by line.
 */
#include "platform/framework_messages.h"

#include <cerrno>
#include <string>

#include "platform/archive.h"
#include "platform/record_file.h"

namespace dov::afxmsg {

const Message kFailedToOpenDoc{"ドキュメントを開くことに失敗しました。"};
const Message kFailedToSaveDoc{"ドキュメントを保存することに失敗しました。"};
const Message kFailedToCreateDoc{"空のドキュメントを作成できません。"};
const Message kCannotCreateFile{"ファイルが作成できません。"};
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
const Message kNotRegular{"通常のファイルではありません (名前付きパイプ、装置など)。"};
const Message kTooLarge{"ファイルが大きすぎます。"};
const Message kTemporaryLost{"保存中の一時ファイルを別のプログラムが消したか置き換えました。"};
const Message kQuota{"ディスクの使用量が割り当ての上限に達しました。"};
const Message kOtherDevice{"別のドライブへは移動できません。"};
const Message kLinkLoop{"シンボリック リンクをたどれません。"};
const Message kExists{"同じ名前のファイルが既にあります。"};
const Message kNotEmpty{"フォルダーが空ではありません。"};
const Message kBusy{"ファイルが使用中です。"};
const Message kNoDevice{"装置が見つかりません。"};
const Message kUnsupported{"このファイル システムではできない操作です。"};
const Message kNoMemory{"メモリが足りません。"};
const Message kStale{"ネットワーク上のファイルに届きません。"};
const Message kZeroByte{"レコードの途中に 0 のバイトがあり、ファイルが壊れています。"};
const Message kNotUtf8{"ファイル名の文字コードがこのシステムのものと違います。"};
// %1 is the error number in decimal.
const Message kOther{"システムのエラーです (番号 %1)。"};
// The sentence comes first, then the path and the reason on the next line.
const Message kFailureLine{"%1\n%2 : %3"};
// A file there that could not be read, whatever its kind: the words the settings
// files' editors and choices use for it.
const Message kCannotRead{"ファイルが読み込めません。"};
}  // namespace

std::string SystemErrorText(int error) {
  switch (error) {
    case ENOENT: return kNotFound;
    case ENOTDIR: return kNotFolder;
    case EACCES:
    case EPERM: return kDenied;
    case EROFS: return kReadOnlyPlace;
    case ENOSPC: return kDiskFull;
    case EDQUOT: return kQuota;
    case EISDIR: return kIsFolder;
    case ENAMETOOLONG: return kNameTooLong;
    case EMFILE:
    case ENFILE: return kTooManyOpen;
    case EIO: return kIoError;
    // These three are the program's own codes; because case values in a switch must differ, they
    // cannot equal any error number listed here.
    case kNotRegularFile: return kNotRegular;
    case kTemporaryTaken: return kTemporaryLost;
    case kZeroInRecord: return kZeroByte;
    case EFBIG:
    // Both size errors give the same text.
    case EOVERFLOW: return kTooLarge;
    case EXDEV: return kOtherDevice;
    case ELOOP: return kLinkLoop;
    case EEXIST: return kExists;
    case ENOTEMPTY: return kNotEmpty;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return kBusy;
    case ENXIO:
    case ENODEV: return kNoDevice;
    case EOPNOTSUPP:
    case ENOSYS:
    // EINVAL is reported as an operation the file system does not support.
    case EINVAL: return kUnsupported;
    case ENOMEM: return kNoMemory;
    case ESTALE:
    case ETIMEDOUT:
    case EHOSTUNREACH:
    case ENOTCONN: return kStale;
    case EILSEQ: return kNotUtf8;
    // Any other number is shown as it is; for example, 123 gives the general system-error text
    // with 123 filled in.
    default: return FormatMessage(kOther, {std::to_string(error)});
  }
}

std::string FileFailure(const Message& sentence, const std::string& path, int error) {
  return FileFailure(sentence, path, SystemErrorText(error));
}

const Message kTooLargeToUse{"%1ファイルは大きすぎるため使用できません。他のファイルを選択してください。"};

std::string ReadFailure(const Message& sentence, const std::string& path, int error) {
  // When FileRefused is false for the error, the caller's sentence is shown alone, with no path or
  // reason.
  if (!FileRefused(error)) return sentence.Text();
  // EFBIG gets its own sentence with the path inside it and no reason line.
  if (error == EFBIG) return FormatMessage(kTooLargeToUse, {path});
  // Any other refusal gets the fixed cannot-read sentence, with the path and the reason.
  return FileFailure(kCannotRead, path, error);
}

std::string FilesUnread(const std::vector<UnreadFile>& files) {
  std::string text;
  for (const UnreadFile& f : files) {
    // Reports are separated by a single newline, with none before the first.
    if (!text.empty()) text += "\n";
    // For a too-large file, the caller's tooLarge sentence is used when one is given; otherwise
    // sentence is dereferenced, so it must be set.
    text += f.error == EFBIG && f.tooLarge ? FileFailure(*f.tooLarge, f.path, f.error)
                                           : ReadFailure(*f.sentence, f.path, f.error);
    // The optional meaning line follows its own file's report.
    if (f.meaning) (text += "\n") += f.meaning->Text();
  }
  return text;
}

std::string FileFailure(const Message& sentence, const std::string& path, const std::string& reason) {
  // With no path, the sentence stands alone and the reason is dropped.
  if (path.empty()) return sentence.Text();
  return FormatMessage(kFailureLine, {sentence.Text(), path, reason});
}

}  // namespace dov::afxmsg
