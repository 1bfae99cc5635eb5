// Messages of the calculation: each shown once per settled recalculation, and
// none from an item recalculated aside (it goes through the document instead).
#include "calc/recalculator.h"

#include <tuple>

#include "platform/prompt.h"

namespace dov {

void Recalculator::SayText(const std::string& text, const void* key, int row) {
  BeforeTheUser();
  ++messagesShown_;
  auto k = std::make_tuple(doc_.CurrentItem(), row, key);
  if (pass_ > 0 && shown_.count(k)) return;
  shownThisPass_.insert(k);
  MessageBox(text, Buttons::kOk);
}

void Recalculator::Say(const Message& message, int row) {
  BeforeTheUser();  // before Text(), which a message builds once, unguarded
  SayText(message.Text(), &message, row);
}

}  // namespace dov
