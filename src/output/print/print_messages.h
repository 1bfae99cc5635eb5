// The texts of printing and the text exports, in one catalogue.
#pragma once

#include "platform/message.h"

namespace dov::msg {

inline const Message kPrintFontAdvice{
    "フォント選択は固定幅（例ＭＳ明朝、ＭＳゴシック等）を選択してください。大きさは変更されません"};
inline const Message kCannotCreateFile{"ファイルが作成できません。"};
inline const Message kFullContentInComposite{"複合単価表示では必要ありません。"};
inline const Message kSetMarumeZero{"雑材計算で、合計を丸めないよう桁丸めを０に設定してください。"};

}  // namespace dov::msg
