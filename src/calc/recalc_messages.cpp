// Messages of the calculation: each shown once per settled recalculation, and
// none from an item recalculated aside (it goes through the document instead).
#include "calc/recalculator.h"

#include <tuple>

#include "calc/calc_messages.h"
#include "platform/prompt.h"

namespace dov {

void Recalculator::SayText(const std::string& text, const void* key, int row) {
  if (quiet) {
    // Counted as said, so that the row is not taken for one that says nothing.
    ++messagesShown_;
    return;
  }
  BeforeTheUser();
  ++messagesShown_;
  auto k = std::make_tuple(doc_.CurrentItem(), row, key);
  if (pass_ > 0 && shown_.count(k)) return;
  shownThisPass_.insert(k);
  MessageBox(text, Buttons::kOk);
}

void Recalculator::Say(const Message& message, int row) {
  if (quiet) {
    ++messagesShown_;
    return;
  }
  BeforeTheUser();  // before Text(), which a message builds once, unguarded
  SayText(message.Text(), &message, row);
}

void Recalculator::SayOver(const Message& message, int row) {
  ++calculatedOver_;
  Say(message, row);
}

void Recalculator::SayAmountsOver(int n, const std::string& row, int overs) {
  const auto key = std::make_pair(doc_.CurrentItem(), n);
  if (overs == 0) {
    if (!amountOverSaid_.empty()) amountOverSaid_.erase(key);
    return;
  }
  // Said once per change of the row, not at every recalculation that meets it.
  if (quiet) return;
  const auto said = amountOverSaid_.find(key);
  if (said != amountOverSaid_.end() && said->second == row) return;
  for (int k = 0; k < overs; ++k) Say(calcmsg::kRowAmountOver, n);
  amountOverSaid_[key] = row;
}

}  // namespace dov
