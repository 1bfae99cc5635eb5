// The rows of a document as a whole and the verdict on one 元に戻す: shared by the
// random walks (the grid's one window, the two windows of the end-to-end tests),
// which judge every 元に戻す alike.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dov {
class GridView;
}

namespace dovqttest {

// Every row a document holds, in full, by item (an estimate's) or category (a
// master's), in row order.
using Records = std::map<int, std::vector<std::string>>;

// The rows of the document grid `view` shows, the current item's row under the
// caret as grid `held` holds it (an edit it has not stored yet).
Records RecordsOf(dov::GridView& view, dov::GridView& held);

// The fields a user types and no calculation writes: the row's key, its texts, 拾出数量.
bool TypedField(int field);

// The first field in which `got` differs from `want` (only the fields a user
// types unless everyField); empty when they agree.
std::string FirstDifference(const Records& got, const Records& want, bool everyField = true);

// What the calculation says at no fixed step, wherever the step that stores a
// row comes (a row's labour price missing, then its detail; a heading whose
// symbol two headings share): no answer of 元に戻す's, nor of any other step's.
bool CalculationSays(const std::string& shown);

// What a 元に戻す did, told by the messages it showed (the calculation's aside):
// took back a change (no message), or refused with one of its refusals.
enum class UndoAnswer {
  kTookBack,
  kNothingToUndo,   // nothing to take back
  kOtherFile,       // nothing here, while another document of the kind holds a row snapshot
  kCutElsewhere,    // the cut waits until its item (category) is shown
  kCutRowLost,      // the cut's row is no longer there as the cut left it
  kUnexplained,     // a message of no refusal, or more than one
};
UndoAnswer AnswerOf(const std::vector<std::string>& shown);
const char* Named(UndoAnswer answer);

// Rows a 元に戻す must leave, and whether they are sure in every field (else in
// those a user types: rows calculated under a rounding changed since, say).
struct ExpectedRows {
  const Records* rows = nullptr;
  bool exact = true;
};

// One 元に戻す judged (failures recorded under `what`): `shown` the messages it
// showed, `now` the rows after it. It refused with exactly one refusal and left
// `prior` (the rows before it), or took back without a word and left `before`
// (the rows before the change it took back). `expected`: the answer the walk's
// model gives, when it can tell. Returns the answer.
UndoAnswer ExpectUndo(const std::vector<std::string>& shown, std::optional<UndoAnswer> expected, const Records& now,
                      ExpectedRows prior, ExpectedRows before, const std::string& what);

}  // namespace dovqttest
