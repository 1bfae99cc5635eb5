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
  // stores: what the change does to what the document stores.
  template <class Change = UndoableChange>
  static Change* Make(CDocument& doc, const std::function<void()>& stores = [] {}) {
    auto change = std::make_unique<Change>();
    Change* made = change.get();
    Input(doc, [&] {
      doc.SetModifiedFlag(true);
      doc.NoteUndoableChange(std::move(change));
      stores();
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
  doc.stored = 0;
  UndoableChange* made = Make(doc, [&] { doc.stored = 1; });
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
  Make(doc, [&] { doc.stored = 1; });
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
  Make(doc, [&] { doc.stored = 3; });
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

// A change whose input stores nothing new after all (a command cancelled at its
// question, a conversion that converted no row, a cut the calculation writes
// back) replaces nothing: the change before it is still the last one. One whose
// rows are still to be pasted waits: pasted here it is a change of its own; left
// unpasted (pasted into another document) 元に戻す takes back the one before.
struct Copied : UndoableChange {
  bool toCome = true;
  int* givenUp = nullptr;
  bool AwaitsMore() const override { return toCome; }
  void GivenUp() override { ++*givenUp; }
};

TEST_F(UndoableChangeTest, AChangeThatStoresNothingNewReplacesNothing) {
  StoringDoc doc;
  UndoableChange* cut = Make(doc, [&] { doc.stored = 2; });
  Make(doc);  // stores the same
  EXPECT_EQ(doc.LastUndoableChange(), cut);
  EXPECT_EQ(doc.ChangeToTakeBack(), cut);

  int givenUp = 0;
  Copied* copied = Make<Copied>(doc);
  copied->givenUp = &givenUp;
  EXPECT_EQ(doc.LastUndoableChange(), copied) << "waits for its paste";
  Input(doc, [&] {  // the paste here, which changes the rows
    copied->toCome = false;
    EXPECT_TRUE(doc.ContinueUndoableChange());
    doc.stored = 3;
    doc.SetModifiedFlag(true);
  });
  EXPECT_EQ(doc.ChangeToTakeBack(), copied);
  EXPECT_EQ(givenUp, 0);

  // Copied again and pasted elsewhere: the paste here is what 元に戻す takes
  // back, the copy's own rows given back to it.
  Copied* pasted = copied;
  copied = Make<Copied>(doc);
  copied->givenUp = &givenUp;
  Input(doc, [] {});
  EXPECT_EQ(doc.ChangeToTakeBack(), pasted);
  EXPECT_EQ(givenUp, 1);
  doc.EndUndoableChange();

  // With none before it, there is nothing to take back.
  Make<Copied>(doc)->givenUp = &givenUp;
  EXPECT_EQ(doc.ChangeToTakeBack(), nullptr);
  EXPECT_EQ(givenUp, 2);
  // A step before the change is looked at ends the one before as it would have.
  Make<Copied>(doc)->givenUp = &givenUp;
  Input(doc, [&] {
    doc.stored = 5;
    doc.SetModifiedFlag(true);
  });
  EXPECT_EQ(doc.ChangeToTakeBack(), nullptr);
}

// A copy after a copy that stored nothing: the first gives way to the change
// before it as the second is about to keep a snapshot (BeforeRowSnapshot), so the
// rows kept aside beside the second's are that change's, which 元に戻す takes back.
TEST_F(UndoableChangeTest, ACopyAfterACopyThatStoredNothingKeepsTheChangeBeforeBoth) {
  StoringDoc doc;
  UndoableChange* inserted = Make(doc, [&] { doc.stored = 2; });
  int givenUp = 0;
  Make<Copied>(doc)->givenUp = &givenUp;
  Input(doc, [] {});  // pasted elsewhere
  auto second = std::make_unique<Copied>();
  second->givenUp = &givenUp;
  Input(doc, [&] {
    doc.BeforeRowSnapshot();
    EXPECT_EQ(givenUp, 1) << "the first copy gives way before the second keeps its rows";
    doc.NoteUndoableChange(std::move(second));
  });
  EXPECT_EQ(doc.ChangeToTakeBack(), inserted);
  EXPECT_EQ(givenUp, 2);
}

// An input is measured against what the document stored as it began, whatever
// it did before its note: rows a move takes out before its snapshot is noted
// are that input's change, with or without a change before it. And the change
// that held as the input began is the one kept aside, though the input looked
// at it after changing the document: an input that puts back what it changed
// before its note stores nothing new.
TEST_F(UndoableChangeTest, AnInputIsMeasuredFromItsStartWhateverItDidBeforeItsNote) {
  StoringDoc doc;
  for (const bool inserted : {false, true}) {
    SCOPED_TRACE(inserted ? "a 行挿入 before" : "nothing before");
    if (inserted) Make(doc, [&] { doc.stored += 1; });
    int givenUp = 0;
    auto moved = std::make_unique<Copied>();
    moved->givenUp = &givenUp;
    Copied* move = moved.get();
    Input(doc, [&] {
      doc.stored += 10;  // the rows leave
      doc.SetModifiedFlag(true);
      doc.NoteUndoableChange(std::move(moved));
    });
    Input(doc, [] {});  // a click
    EXPECT_EQ(doc.ChangeToTakeBack(), move);
    EXPECT_EQ(givenUp, 0);
    doc.EndUndoableChange();
  }

  UndoableChange* cut = Make(doc, [&] { doc.stored = 30; });
  Input(doc, [&] {
    doc.stored = 31;
    doc.SetModifiedFlag(true);
    EXPECT_EQ(doc.LastUndoableChange(), nullptr) << "the document changed since";
    doc.stored = 30;
    doc.SetModifiedFlag(true);
    doc.NoteUndoableChange(std::make_unique<UndoableChange>());
  });
  EXPECT_EQ(doc.LastUndoableChange(), cut);
  EXPECT_EQ(doc.ChangeToTakeBack(), cut);
}

// A view whose edit is in the document before it is complete (digits typed,
// calculated on Enter): what the document stores is looked at once it is, so
// digits that come back to the number the field held end nothing.
class EditingView : public dov::CView {
 public:
  bool EditUnderWay() const override { return typing; }
  bool typing = false;
};

TEST_F(UndoableChangeTest, AnEditUnderWayIsLookedAtOnceItIsComplete) {
  StoringDoc doc;
  EditingView view;
  doc.AddView(&view);
  UndoableChange* made = Make(doc, [&] { doc.stored = 2; });
  view.typing = true;
  Input(doc, [&] {  // a digit typed goes into the row
    doc.stored = 7;
    doc.SetModifiedFlag(true);
  });
  Input(doc, [&] {  // Enter: the calculation writes the number back as it was
    view.typing = false;
    doc.stored = 2;
    doc.SetModifiedFlag(true);
  });
  EXPECT_EQ(doc.LastUndoableChange(), made);
  view.typing = true;
  Input(doc, [&] {
    doc.stored = 8;
    doc.SetModifiedFlag(true);
  });
  view.typing = false;
  EXPECT_EQ(doc.LastUndoableChange(), nullptr) << "a number that stays changed ends it";
  doc.RemoveView(&view);
}

}  // namespace
}  // namespace dovtest
