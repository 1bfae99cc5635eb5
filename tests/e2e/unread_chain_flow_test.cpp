// An estimate and a master opened while a file of their settings chain cannot be
// read (a folder in its place): one message names the file and what it means,
// the other files are read, and every row keeps the figures its file holds, on
// screen and in every file written, until the user edits a row that needs the
// file or the file is readable again.
#include <QString>
#include <QTest>

#include <filesystem>

#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "estimate/row_record.h"
#include "fixtures.h"
#include "master/mst_doc.h"
#include "platform/command_ids.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "res/resource.h"
#include "settings/settings_common.h"

namespace e2e {
namespace {

using dov::RowRecord;

constexpr int kQuantity = 7;    // 拾出数量
constexpr int kPrice = 13;      // 単価
constexpr int kComposite = 15;  // 複合単価
constexpr int kAmount = 17;     // 金額

// 複合単価 and 金額 of each row of LabourRowsEstimateFileBytes under the test's
// chain (composite mode, 電工 at 18,000): 単価 + 歩掛 x 18,000 rounded to ten yen
// as the chain's 複合単価丸め says, times the quantity.
struct Figure {
  const char* key;
  double composite, amount;  // a composite below 0 is not looked at (a 小計)
};
const Figure kEstimate[] = {
    {"00010001", 210, 21000},   {"00010002", 240, 19200},       {"00010003", 390, 19500},
    {"00010004", 3350, 67000},  {"00010005", 550, 22000},       {"00010006", 1140, 13680},
    {"00010007", 185000, 185000}, {"00010008", -1, 347380},     {"00020001", 1240, 37200},
    {"00020002", 1330, 33250},  {"00020003", 22100, 530400},    {"00020004", 280, 16800},
    {"00020005", -1, 617650},   {"00030001", 8600, 154800},     {"00030002", 5900, 35400},
    {"00030003", 50000, 50000}, {"00030004", -1, 240200},
};

class UnreadChainFlowTest : public ProgramTest {
 protected:
  static std::string ChainFile(const dov::ProfileFile& file) {
    return dov::ToUtf8(dov::ProfilePath(file));
  }
  // The file made a folder, as a user's mistake or a disk can leave it.
  static void MakeUnreadable(const std::string& path) {
    std::filesystem::remove(path);
    ASSERT_TRUE(std::filesystem::create_directory(path));
  }
  static void PutBack(const std::string& path, const std::string& bytes) {
    std::filesystem::remove_all(path);
    WriteBytes(path, bytes);
  }
  static QString Unreadable(const std::string& path) {
    return QString::fromUtf8("ファイルが読み込めません。\n") + QString::fromStdString(path) +
           QString::fromUtf8(" : フォルダーです。");
  }
  // The figures of the file's rows against the list, a row given other figures.
  static void ExpectFigures(const std::string& bytes, std::initializer_list<Figure> changed = {}) {
    for (const Figure& f : kEstimate) {
      const Figure* want = &f;
      for (const Figure& c : changed)
        if (std::string(c.key) == f.key) want = &c;
      const std::string row = SavedRow(bytes, f.key);
      if (want->composite >= 0) {
        EXPECT_EQ(RowRecord::Number(row, kComposite), want->composite) << f.key;
      }
      EXPECT_EQ(RowRecord::Number(row, kAmount), want->amount) << f.key;
    }
  }
  // What the grid of the active window shows of item 1, against the list.
  void ExpectItem1Shown() {
    auto* doc = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->currentItem, 1);
    for (int n = 1; n <= 8; ++n) {
      const Figure& f = kEstimate[n - 1];
      const std::string& row = doc->WorkingRows[n - 1];
      if (f.composite >= 0) {
        EXPECT_EQ(RowRecord::Number(row, kComposite), f.composite) << "shown " << f.key;
      }
      EXPECT_EQ(RowRecord::Number(row, kAmount), f.amount) << "shown " << f.key;
    }
  }
  std::string Said() const { return answers_.Seen().join(" | ").toStdString(); }
};

// Each file of the estimate's chain refused in turn: the estimate opens with the
// one message, unmodified, shows its file's figures, and 上書き保存, 名前を付けて
// 保存 and the backup written at its close write the very bytes it was opened
// from. With the labour-rate list refused, an edit of a labour row then gives
// that row's message once and computes it without labour; every other row keeps
// its figures; the list put back, the reopened estimate computes with it again.
TEST_F(UnreadChainFlowTest, AnEstimateKeepsItsFiguresWhileAFileOfItsChainCannotBeRead) {
  namespace pf = dov::profile_files;
  WriteBytes(Path("fixture.DOV"), LabourRowsEstimateFileBytes());
  ASSERT_TRUE(Open(Path("fixture.DOV")));
  ASSERT_TRUE(SaveAs(Path("a.DOV")));
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
  const std::string original = dovqttest::ReadFile(Path("a.DOV"));
  ASSERT_NO_FATAL_FAILURE(ExpectFigures(original));
  ExpectSettledEstimate(Path("a.DOV"));

  const struct {
    const char* what;
    const dov::ProfileFile& file;
    const char* meaning;  // the line after the file's own, or none
  } cases[] = {
      {"労務単価.rab", pf::kRoumu,
       "\n労務単価を使う行は、ファイルの複合単価と金額のままにします。その行を編集すると労務単価なしで計算します。"},
      {"設定.stt", pf::kSettei, "\n行はファイルの金額のままにします。編集した行は標準の設定で計算します。"},
      {"ヘッダー.hdr", pf::kHeadder, ""},
      {"表紙.frm", pf::kHyousi, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = ChainFile(c.file);
    const std::string bytes = dovqttest::ReadFile(path);
    ASSERT_FALSE(bytes.empty());
    ASSERT_NO_FATAL_FAILURE(MakeUnreadable(path));
    answers_.ClearSeen();
    answers_.Next(TypeFileName(Path("a.DOV")));
    answers_.Next(ClickMessage("OK", Unreadable(path) + QString::fromUtf8(c.meaning)));
    ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
    Settle();
    EXPECT_EQ(answers_.Pending(), 0u) << Said();
    EXPECT_EQ(answers_.Seen().size(), 2) << "more than the one message: " << Said();
    answers_.ClearQueue();
    auto* doc = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsModified());
    // The files of the chain after the one refused are read all the same.
    EXPECT_EQ(doc->settingsRead.Read(), &c.file != &pf::kSettei);
    EXPECT_EQ(doc->coverFormRead.Read(), &c.file != &pf::kHyousi);
    ExpectItem1Shown();

    FocusGrid();
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dovqttest::ReadFile(Path("a.DOV")) == original) << "上書き保存 changed the figures";
    ASSERT_TRUE(SaveAs(Path("b.DOV")));
    EXPECT_TRUE(dovqttest::ReadFile(Path("b.DOV")) == original) << "名前を付けて保存 changed the figures";
    ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));
    EXPECT_TRUE(dovqttest::ReadFile(Path("bBkUp.DOV")) == original) << "the backup changed the figures";
    EXPECT_EQ(answers_.Seen().size(), 3) << Said();
    PutBack(path, bytes);
    for (const char* name : {"b.DOV", "bBkUp.DOV"}) std::filesystem::remove(Path(name));
  }

  // An edit of a labour row while the list cannot be read, in one of two windows:
  // its message once, then its 詳細, and the row computed without labour; the
  // other rows as they were. The other window closed as a user would.
  const std::string labour = ChainFile(pf::kRoumu);
  const std::string labourBytes = dovqttest::ReadFile(labour);
  ASSERT_NO_FATAL_FAILURE(MakeUnreadable(labour));
  answers_.Next(TypeFileName(Path("a.DOV")));
  answers_.Next(ClickMessage("OK", Unreadable(labour)));
  ASSERT_TRUE(Menu(dov::ID_FILE_OPEN));
  Settle();
  ASSERT_EQ(answers_.Pending(), 0u) << Said();
  QMdiSubWindow* w1 = ActiveSub();
  ASSERT_TRUE(Menu(dov::ID_WINDOW_NEW));
  QMdiSubWindow* w2 = ActiveSub();
  ASSERT_NE(w1, w2);
  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", QString::fromUtf8("編集中の行に労務単価1が入力されていません。0001行目の細詳を呼び出して確認してください。")));
  answers_.Next(CancelAny());
  ClickIn(w1, kQuantity, 1);
  Type("200");
  Key(Qt::Key_Return);
  Settle();
  EXPECT_EQ(answers_.Pending(), 0u) << Said();
  EXPECT_EQ(answers_.Seen().size(), 2) << "the row's message more than once: " << Said();
  answers_.ClearQueue();
  ClickCloseButton(w2);
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers_.Seen().size(), 2) << Said();
  const std::string edited = dovqttest::ReadFile(Path("a.DOV"));
  ExpectFigures(edited, {{"00010001", 30, 6000}, {"00010008", -1, 347380 - 21000 + 6000}});
  ASSERT_TRUE(Menu(dov::ID_FILE_CLOSE));

  // The list readable again: the reopened estimate computes with it.
  PutBack(labour, labourBytes);
  ASSERT_TRUE(Open(Path("a.DOV")));
  auto* doc = dynamic_cast<dov::CDovDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(RowRecord::Number(doc->WorkingRows[0], kComposite), 210);
  EXPECT_EQ(RowRecord::Number(doc->WorkingRows[0], kAmount), 42000);
  EXPECT_EQ(RowRecord::Number(doc->WorkingRows[7], kAmount), 347380 - 21000 + 42000);
}

// The master opened while its labour-rate list cannot be read: the one message,
// its file's figures shown, and 上書き保存 and 名前を付けて保存 write the bytes it
// was opened from; an edit of a labour row computes that row without labour.
TEST_F(UnreadChainFlowTest, TheMasterKeepsItsFiguresWhileTheLabourRatesCannotBeRead) {
  namespace pf = dov::profile_files;
  const std::string master = Path("ﾏｽﾀｰ.mst");
  WriteBytes(master, LabourMasterFileBytes());
  ASSERT_TRUE(RecalculatedMaster(master, master));
  const std::string original = dovqttest::ReadFile(master);
  // 複合単価 1 and 2 of its rows: 単価 + 歩掛 x 18,000 (20,000 for the second).
  const struct {
    const char* key;
    double composite1, composite2;
  } rows[] = {{"00300002", 210, 200}, {"00300003", 390, 300}, {"00300004", 3530, 1200}};
  for (const auto& r : rows) {
    EXPECT_EQ(RowRecord::Number(SavedRow(original, r.key), kComposite), r.composite1) << r.key;
    EXPECT_EQ(RowRecord::Number(SavedRow(original, r.key), kComposite + 1), r.composite2) << r.key;
  }

  const std::string labour = ChainFile(pf::kRoumu);
  const std::string labourBytes = dovqttest::ReadFile(labour);
  ASSERT_NO_FATAL_FAILURE(MakeUnreadable(labour));
  answers_.ClearSeen();
  answers_.Next(ClickMessage("OK", Unreadable(labour) + QString::fromUtf8("\n労務単価を使う行は、")));
  ASSERT_TRUE(Menu(dov::ID_MASTER_FILE_OPEN));
  Settle();
  EXPECT_EQ(answers_.Pending(), 0u) << Said();
  EXPECT_EQ(answers_.Seen().size(), 1) << Said();
  answers_.ClearQueue();
  auto* doc = dynamic_cast<dov::MstDoc*>(ActiveDocument());
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->settingsUnread) << "the settings file was left unread";
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(dovqttest::ReadFile(master) == original) << "上書き保存 changed the figures";
  ASSERT_TRUE(SaveAs(Path("m2.mst")));
  EXPECT_TRUE(dovqttest::ReadFile(Path("m2.mst")) == original) << "名前を付けて保存 changed the figures";

  // ＩＶ電線's 単価 typed over: that row alone is computed, without labour.
  ChooseInTree(Subs().back(), "0030");
  FocusGrid();
  ClickField(kPrice, 2);
  ASSERT_EQ(doc->CurCategory, 30);
  ASSERT_EQ(doc->CurRow, 2);
  Type("40");
  Key(Qt::Key_Return);
  Settle();
  answers_.ClearQueue();
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string edited = dovqttest::ReadFile(Path("m2.mst"));
  EXPECT_EQ(RowRecord::Number(SavedRow(edited, "00300002"), kComposite), 40);
  for (const auto& r : {rows[1], rows[2]})
    EXPECT_EQ(RowRecord::Number(SavedRow(edited, r.key), kComposite), r.composite1) << r.key;
  PutBack(labour, labourBytes);
}

}  // namespace
}  // namespace e2e
