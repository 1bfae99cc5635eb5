// A document's last change 元に戻す can take back: complete with the input that
// made it (its settle included), ended by any later change of that document,
// kept across steps that change nothing the user made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/document.h"
#include "platform/window.h"
#include "support/fixture.h"

namespace dovtest {
namespace {

using dov::CDocument;
using dov::UndoableChange;

// A document whose figures follow its contents: the settle after an input that
// changed it writes them, itself a change of the contents.
class SettlingDoc : public CDocument {
 public:
  void AfterContentsChanged() override { SetModifiedFlag(true); }
};

// A document that gives a fingerprint of what it stores: one number.
class StoringDoc : public SettlingDoc {
 public:
  std::optional<uint64_t> StoredFingerprint() const override { return stored; }
  uint64_t stored = 1;
};

class UndoableChangeTest : public DovTest {
 protected:
  // One input into doc, as the window system delivers it.
  static void Input(CDocument& doc, const std::function<void()>& body) {
    dov::Dispatch([&] {
      doc.ViewInputStarts(nullptr, dov::InputKind::kCommand);
      body();
    });
  }
  // An input that makes a change to take back (and changes the contents around it).
  static UndoableChange* Make(CDocument& doc) {
    auto change = std::make_unique<UndoableChange>();
    UndoableChange* made = change.get();
    Input(doc, [&] {
      doc.SetModifiedFlag(true);
      doc.NoteUndoableChange(std::move(change));
      doc.SetModifiedFlag(true);
    });
    return made;
  }
  SettlingDoc doc_, other_;
};

TEST_F(UndoableChangeTest, TheLastChangeHoldsUntilTheDocumentChangesAgain) {
  UndoableChange* made = Make(doc_);
  EXPECT_EQ(doc_.LastUndoableChange(), made) << "its own settle ended it";
  Input(doc_, [] {});  // a click, a scroll
  Input(other_, [&] { other_.SetModifiedFlag(true); });  // another document's change
  EXPECT_EQ(doc_.LastUndoableChange(), made);
  Input(doc_, [&] { doc_.SetModifiedFlag(true); });  // typing stored
  EXPECT_EQ(doc_.LastUndoableChange(), nullptr);

  // A step that changes nothing the user made (a save and its settle) keeps it.
  made = Make(doc_);
  Input(doc_, [&] {
    const dov::KeepUndoableChanges keep(&doc_);
    doc_.SetModifiedFlag(true);
    doc_.SetModifiedFlag(false);
  });
  EXPECT_EQ(doc_.LastUndoableChange(), made);
  doc_.EndUndoableChange();
  EXPECT_EQ(doc_.LastUndoableChange(), nullptr);
}

// A later input goes on with the change while it still holds (a paste of the
// rows whose snapshot it took), never once it has ended.
TEST_F(UndoableChangeTest, ALaterInputGoesOnWithTheChangeOnlyWhileItHolds) {
  UndoableChange* made = Make(doc_);
  Input(doc_, [&] {
    EXPECT_TRUE(doc_.ContinueUndoableChange());
    doc_.SetModifiedFlag(true);
  });
  EXPECT_EQ(doc_.LastUndoableChange(), made);
  Input(doc_, [&] { doc_.SetModifiedFlag(true); });
  Input(doc_, [&] {
    EXPECT_FALSE(doc_.ContinueUndoableChange());
    doc_.SetModifiedFlag(true);
  });
  EXPECT_EQ(doc_.LastUndoableChange(), nullptr);
}

// Where the document gives a fingerprint of what it stores, a step that counted
// a change but stores the same (a recalculation that wrote each row as it was)
// ends nothing; a step that stores otherwise does.
TEST_F(UndoableChangeTest, AStepThatStoresTheSameEndsNothing) {
  StoringDoc doc;
  UndoableChange* made = Make(doc);
  Input(doc, [&] { doc.SetModifiedFlag(true); });
  EXPECT_EQ(doc.LastUndoableChange(), made);
  Input(doc, [&] {
    doc.stored = 2;
    doc.SetModifiedFlag(true);
  });
  EXPECT_EQ(doc.LastUndoableChange(), nullptr);
  doc.stored = 1;
  EXPECT_EQ(doc.LastUndoableChange(), nullptr) << "once ended, for good";

  // Two inputs that cancel out (a letter typed and stored, then taken out) are
  // two changes all the same.
  Make(doc);
  Input(doc, [&] {
    doc.stored = 2;
    doc.SetModifiedFlag(true);
  });
  Input(doc, [&] {
    doc.stored = 1;
    doc.SetModifiedFlag(true);
  });
  EXPECT_EQ(doc.LastUndoableChange(), nullptr);

  // A change that stores nothing the user must save (a new, empty item) ends it.
  Make(doc);
  Input(doc, [&] { doc.CountContentsChange(); });
  EXPECT_EQ(doc.LastUndoableChange(), nullptr);
}

// Noted by a step called outside any handler, the change is complete by the next
// look at it or the next input.
TEST_F(UndoableChangeTest, AChangeNotedOutsideAnyHandlerIsCompleteByTheNextInput) {
  auto change = std::make_unique<UndoableChange>();
  UndoableChange* made = change.get();
  doc_.NoteUndoableChange(std::move(change));
  doc_.SetModifiedFlag(true);
  Input(doc_, [] {});
  EXPECT_EQ(doc_.LastUndoableChange(), made);
  Input(doc_, [&] { doc_.SetModifiedFlag(true); });
  EXPECT_EQ(doc_.LastUndoableChange(), nullptr);
}

}  // namespace
}  // namespace dovtest
