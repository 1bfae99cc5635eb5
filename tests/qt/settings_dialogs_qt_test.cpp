// The settings dialogs in the generic Qt dialog, offscreen, over an estimate that
// loaded its settings files: each fits a common screen, its boxes show the
// record's fields, and a picture of each is saved for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "estimate/dov_doc.h"
#include "estimate/settings_records.h"
#include "platform/message.h"
#include "platform/profile.h"
#include "platform/reset.h"
#include "qt/template_dialog.h"
#include "qt_support.h"
#include "settings/ban_roumu_dialog.h"
#include "settings/enzan_dialog.h"
#include "settings/file_choice_dialogs.h"
#include "settings/form_dialogs.h"
#include "settings/hyousi_dialog.h"
#include "settings/option_dialogs.h"

namespace {

using dov::Cp;

// Binary mode writes the fixed-width record bytes exactly as given, and any existing file is
// replaced.
void Write(const QString& path, const std::string& bytes) {
  std::ofstream f(path.toStdString(), std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each test gets a temporary program folder holding the settings files, a memory profile as the
// app profile, and a document whose cover name and total the cover dialog shows.
class SettingsDialogsQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    dov::SetAppProfile(&profile_);
    dov::SetProgramFolder(dir_.path().toStdString() + "/");
    // The settings record is 1024 spaces with 26 four-digit codes at the front: code k sits at
    // offset 4*k, so "1001" fills 0–3 and "1026" fills 100–103, the first and last values the
    // enzan test reads.
    std::string settings(1024, ' ');
    for (int k = 0; k < 26; ++k) settings.replace(static_cast<size_t>(4 * k), 4, std::to_string(1001 + k));
    settings.replace(120, 3, "013");
    // The cover form record is 752 bytes; the braces give where each field goes, and the form
    // dialog test expects the first field's title in its edit 1153.
    std::string cover(752, ' ');
    dov::PutField(cover, {0, 12}, Cp("御見積書"));
    dov::PutField(cover, {13, 3}, "30");
    dov::PutField(cover, {25, 12}, Cp("工事名称"));
    dov::PutField(cover, {682, 4}, Cp("令和"));
    // The header form record is 256 bytes, and its title is expected in the header dialog's edit
    // 1143.
    std::string header(256, ' ');
    dov::PutField(header, {43, 16}, Cp("見積内訳書"));
    Write(dir_.path() + "/労務単価.rab",
          dov::LabourRecordFromLine(dov::FormatLabourLine(" 1", Cp("電工"), "     18000", "     20000")));
    Write(dir_.path() + "/設定.stt", settings);
    Write(dir_.path() + "/ヘッダー.hdr", header);
    Write(dir_.path() + "/表紙.frm", cover);
    // Two records, so the unit-labour dialog in BukakeMode 1 is expected to list exactly two rows.
    Write(dir_.path() + "/分電盤.dat",
          dov::FormatBukakeRecord("0001", Cp("分電盤本体 6回路"), Cp("露出形"), "   1.2") +
              dov::FormatBukakeRecord("0002", Cp("配線用遮断器"), "2P20A", "  0.15"));
    doc_ = std::make_unique<dov::CDovDoc>();
    doc_->CoverData[dov::kCoverName1] = Cp("○○ビル電気設備工事");
    // The cover dialog shows this total with its leading spaces dropped and a dash appended:
    // "1,234,000-".
    doc_->grandTotalText = "  1,234,000";
    // Today's date is pinned so the cover's year field is always 8, the 2026 year in the 令和 era
    // the cover form names.
    dov::CoverToday() = [] { return dov::CalendarDate{2026, 12, 12}; };
  }
  // The document is released before the program state is reset, and the profile is unset last, so
  // nothing from one test reaches the next.
  void TearDown() override {
    doc_.reset();
    dov::ResetProgramState();
    dov::SetAppProfile(nullptr);
  }

  // Shows the dialog, checks it fits and saves its picture.
  void Shoot(dov::CDialog& model, const std::string& name, const std::function<void(dov::qt::TemplateDialog&)>& check = {}) {
    // The widget is built before RunInit so initialisation finds its controls; processEvents lets
    // the layout settle before the size is measured.
    dov::qt::TemplateDialog w(model);
    model.RunInit();
    w.FlushPending();
    w.show();
    QApplication::processEvents();
    // Every dialog must fit a 1920×1080 screen.
    EXPECT_LE(w.width(), 1920) << name;
    EXPECT_LE(w.height(), 1080) << name;
    if (check) check(w);
    QImage shot = w.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(dovqttest::OutputPath(name))));
    w.hide();
  }
  static QString Text(dov::qt::TemplateDialog& w, int id) {
    auto* e = qobject_cast<QLineEdit*>(w.Control(id));
    return e ? e->text() : QString("<none>");
  }

  QTemporaryDir dir_;
  dov::MemoryProfile profile_;
  std::unique_ptr<dov::CDovDoc> doc_;
};

TEST_F(SettingsDialogsQtTest, SettingsRecordDialogs) {
  dov::CEnzanDialog enzan;
  Shoot(enzan, "dialog_141_enzan.png", [](auto& w) {
    EXPECT_EQ(Text(w, dov::enzan_ids::kCodeEdit[0]), "1001");
    EXPECT_EQ(Text(w, dov::enzan_ids::kCodeEdit[25]), "1026");
  });
  dov::CmarumeDialog marume;
  Shoot(marume, "dialog_157_marume.png");
  dov::CfukukirisuteDialog rounding;
  Shoot(rounding, "dialog_158_fukukirisute.png", [](auto& w) {
    auto* box = qobject_cast<QCheckBox*>(w.Control(dov::option_ids::kPublicRound));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
  });
  dov::CfukugouDialog mode;
  Shoot(mode, "dialog_140_fukugou.png", [](auto& w) {
    EXPECT_TRUE(qobject_cast<QCheckBox*>(w.Control(dov::option_ids::kComposite))->isChecked());
  });
}

TEST_F(SettingsDialogsQtTest, LabourFactorAndCoverDialogs) {
  dov::CBanRoumuDialog ban;
  ban.BukakeMode = 1;
  // BukakeMode is set before Shoot so the dialog opens in that mode and lists the two records from
  // 分電盤.dat.
  Shoot(ban, "dialog_154_ban_roumu.png", [&](auto&) { EXPECT_EQ(ban.ListGetCount(dov::ban_ids::kList), 2); });
  dov::CHyousiDialog cover;
  Shoot(cover, "dialog_131_hyousi.png", [](auto& w) {
    EXPECT_EQ(Text(w, dov::hyousi_ids::kEdit[dov::kCoverGrandTotal]), "1,234,000-");
    EXPECT_EQ(Text(w, dov::hyousi_ids::kEdit[dov::kCoverMadeYear]), "8");
  });
  dov::CFormDialog form;
  Shoot(form, "dialog_163_cover_form.png", [](auto& w) { EXPECT_EQ(Text(w, 1153), QString("御見積書")); });
  dov::CHedderDialog header;
  Shoot(header, "dialog_145_header_form.png", [](auto& w) {
    EXPECT_EQ(Text(w, 1143), QString("見積内訳書"));
    // Control 1146 exists in the header dialog but must stay hidden.
    EXPECT_FALSE(w.Control(1146)->isVisible());
  });
  dov::CSetteiDialog choice;
  Shoot(choice, "dialog_170_settei_file.png");
  dov::CAdressPrinfFileDialog aps;
  Shoot(aps, "dialog_187_adress_print_file.png");
}

}  // namespace
