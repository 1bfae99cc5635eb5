// The address book sending a recipient to the cover sheet: 表紙作成 (F7), its
// 提出先呼出, an address picked by a double click and sent by 表紙へ送る, the cover
// confirmed and the estimate saved.
#include <QListWidget>
#include <QTest>

#include "address/adress_dialogs.h"
#include "address/adress_records.h"
#include "e2e_support.h"
#include "estimate/dov_doc.h"
#include "fixtures.h"
#include "platform/archive.h"
#include "platform/cp932.h"
#include "platform/message.h"
#include "platform/profile.h"
#include "qt/template_dialog.h"
#include "settings/hyousi_dialog.h"

namespace e2e {
namespace {

TEST_F(ProgramTest, TheAddressBookSendsARecipientToTheCoverSheet) {
  dov::AdressFields a{};
  a[0] = "0001";
  a[1] = dov::Cp("山田電気商会");
  a[2] = dov::Cp("横浜市中区山下町1-1");
  std::string book = dov::FormatAdressRecord(a);
  a[0] = "0002";
  a[1] = dov::Cp("株式会社 東和設備");
  a[2] = dov::Cp("川崎市幸区堀川町5");
  book += dov::FormatAdressRecord(a);
  // The address book the program keeps in the user's folder.
  WriteBytes(dov::ToUtf8(dov::UserFolder()) + "相手先.adr", book);
  WriteBytes(Path("cover.DOV"), EstimateFileBytes());
  ASSERT_TRUE(Open(Path("cover.DOV")));

  answers_.Next(InDialog([](dov::qt::TemplateDialog& d) { Click(d, dov::hyousi_ids::kAddressCall); }));
  answers_.Next(InDialog(
      [](dov::qt::TemplateDialog& d) {
        auto* list = qobject_cast<QListWidget*>(d.Control(dov::adress_ids::IDC_ADRESS_LIST));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        DoubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
        Click(d, dov::adress_ids::IDC_SEND_TO_COVER);
      },
      false));
  FocusGrid();
  Key(Qt::Key_F7);
  EXPECT_EQ(answers_.Pending(), 0u) << answers_.Seen().join(" | ").toStdString();
  FocusGrid();
  Key(Qt::Key_S, Qt::ControlModifier);

  const std::string saved = dovqttest::ReadFile(Path("cover.DOV"));
  dov::ArchiveReader r(saved);
  int32_t rows = 0;
  ASSERT_TRUE(r.ReadInt32(rows));
  std::string cover[dov::kCoverCount];
  for (std::string& s : cover) ASSERT_TRUE(r.ReadString(s));
  EXPECT_EQ(cover[dov::kCoverRecipient], dov::Cp("株式会社 東和設備"));
  EXPECT_EQ(cover[dov::kCoverName1], dov::Cp("事務所ビル電気設備工事"));
}

}  // namespace
}  // namespace e2e
