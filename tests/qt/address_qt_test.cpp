// The address book's three dialogs built offscreen as pictures, and an envelope
// printed to PDF and read back with pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <memory>

#include "address/adress_dialogs.h"
#include "address/adress_file_dialog.h"
#include "platform/message.h"
#include "platform/print.h"
#include "platform/profile.h"
#include "platform/reset.h"
#include "qt/qt_print.h"
#include "qt/template_dialog.h"
#include "qt_support.h"

namespace {

using dov::Cp;
using namespace dov::adress_ids;

// Binary mode writes the bytes unchanged, with no line-end translation of the CP932 records.
void WriteFile(const QString& path, const std::string& bytes) {
  std::ofstream f(path.toStdString(), std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The envelope layout of a long envelope: the recipient down the right-hand side.
std::string Layout() {
  // The sender fields are filled so that EnvelopeToPdf can check that none of the sender's text
  // reaches the recipient page.
  dov::PrintSetFields f;
  f.company1 = Cp("ルボ電設株式会社");
  f.address1 = Cp("東京都港区芝公園1-2-3");
  f.postal = "105-0011";
  f.comment = Cp("見積書在中");
  f.honorific = Cp("様");
  f.items[0] = {"380", "28", "40", false};  // 相手先1
  f.items[1] = {"560", "25", "25", false};  // 住所1
  f.items[4] = {"620", "10", "25", false};  // 郵便番号
  f.items[10] = {"80", "90", "30", true};   // コメント, vertical
  f.items[5] = {"200", "6", "30", false};   // 社名1
  f.items[6] = {"300", "10", "20", false};  // 住所1
  f.items[9] = {"300", "14", "20", false};  // 郵便番号
  return dov::WritePrintSetRecord(f);
}

// Answers the print dialog with OK and prints to a PDF file.
class PdfBackend : public dov::qt::QtPrintBackend {
 public:
  // Returning true stands for OK, so printing goes on with no dialog shown and writes to the file
  // given to SetPdfOutput.
  bool ShowPrintDialog(dov::CPrintInfo&) override { return true; }
};

class AddressQtTest : public ::testing::Test {
 protected:
  // Each test gets its own temporary program folder holding a two-record address book and an
  // envelope layout, under the file names the dialogs read. The ASSERT stops the test if the
  // folder cannot be made.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    dov::SetProgramFolder(dir_.path().toStdString());
    dov::AdressFields a{};
    a[0] = "0001";
    a[1] = Cp("山田電気商会");
    a[2] = Cp("横浜市中区山下町1-1");
    a[5] = "231-0023";
    a[6] = "045-111-2222";
    // a is reused, so the second record keeps the first one's postal code and phone number.
    std::string book = dov::FormatAdressRecord(a);
    a[0] = "0002";
    a[1] = Cp("株式会社 東和設備");
    a[2] = Cp("川崎市幸区堀川町5");
    a[3] = Cp("工事部 御中");
    book += dov::FormatAdressRecord(a);
    WriteFile(dir_.path() + "/" + QStringLiteral("相手先.adr"), book);
    WriteFile(dir_.path() + "/" + QStringLiteral("宛先印刷設定.aps"), Layout());
  }
  void TearDown() override { dov::ResetProgramState(); }

  // Binds a widget to the model, runs its init and flushes pending updates into the controls, then
  // shows it and processes events so the grab captures a laid-out dialog that fits in 1280×900.
  static void Picture(dov::CDialog& model, const std::string& name) {
    dov::qt::TemplateDialog w(model);
    model.RunInit();
    w.FlushPending();
    w.show();
    QApplication::processEvents();
    EXPECT_LE(w.width(), 1280);
    EXPECT_LE(w.height(), 900);
    QImage shot = w.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(dovqttest::OutputPath(name))));
    w.hide();
  }

  QTemporaryDir dir_;
};

TEST_F(AddressQtTest, DialogPictures) {
  dov::CAdressDialog book;
  {
    dov::qt::TemplateDialog w(book);
    book.RunInit();
    w.FlushPending();
    w.show();
    QApplication::processEvents();
    auto* list = qobject_cast<QListWidget*>(w.Control(IDC_ADRESS_LIST));
    ASSERT_NE(list, nullptr);
    // Both records of the file appear, the first as its number followed by its name.
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("0001 山田電気商会")));
    // Double-clicking row 1 (the second record) and then flushing makes the picture show the
    // dialog after that choice.
    book.UserDoubleClick(IDC_ADRESS_LIST, 1);
    w.FlushPending();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().toImage().save(QString::fromStdString(dovqttest::OutputPath("dialog_135_address_book.png"))));
    w.hide();
  }
  dov::CFprintDialog editor;
  // The editor reads its layout from buffer, which is given a trailing NUL.
  editor.buffer = Layout() + '\0';
  Picture(editor, "dialog_186_envelope_layout.png");
  dov::CAdressPrintDialog print;
  print.toName1 = Cp("山田電気商会");
  print.toPostal = "231-0023";
  Picture(print, "dialog_194_envelope_print.png");
  dov::CAdressPrinfFileDialog choice;
  Picture(choice, "dialog_187_layout_file.png");
}

// A newline typed in the widget reaches the model as CR LF, and Enter leaves the dialog open.
TEST_F(AddressQtTest, EnterInAFieldIsTwoBytesOfItsLimit) {
  dov::CAdressDialog book;
  dov::qt::TemplateDialog w(book);
  book.RunInit();
  w.FlushPending();
  auto* name = qobject_cast<QPlainTextEdit*>(w.Control(IDC_NAME));
  ASSERT_NE(name, nullptr);
  name->insertPlainText(QStringLiteral("山田\n商会"));
  EXPECT_EQ(book.GetDlgItemText(IDC_NAME), Cp("山田\r\n商会"));
  EXPECT_EQ(book.fields[1], Cp("山田\r\n商会"));
  EXPECT_FALSE(book.Ended()) << "Enter does not close the dialog";
  // The number field takes four bytes: a line end counts two of them.
  auto* number = qobject_cast<QPlainTextEdit*>(w.Control(IDC_NUMBER));
  // "12" takes two bytes and the line end two more, which reaches the four-byte limit, so "345" is
  // refused in both the model and the widget.
  number->insertPlainText(QStringLiteral("12\n345"));
  EXPECT_EQ(book.GetDlgItemText(IDC_NUMBER), "12\r\n");
  EXPECT_EQ(number->toPlainText(), QStringLiteral("12\n"));
}

TEST_F(AddressQtTest, EnvelopeToPdf) {
  PdfBackend backend;
  const std::string pdf = dovqttest::OutputPath("envelope_recipient.pdf");
  // The old file is removed first so that a failed print cannot pass on a stale PDF.
  std::remove(pdf.c_str());
  backend.SetPdfOutput(pdf);
  dov::SetPrintBackend(&backend);
  dov::CAdressPrintDialog dlg;
  dlg.toName1 = Cp("山田電気商会");
  dlg.toAddress1 = Cp("横浜市中区山下町1-1");
  dlg.toPostal = "231-0023";
  dlg.RunInit();
  dlg.UserClick(IDC_EP_PRINT_ADRESS);
  // The backend is unset before it goes out of scope.
  dov::SetPrintBackend(nullptr);

  // The honorific follows the name, and the postal code comes out with its characters spaced
  // apart.
  const std::string text = dovqttest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(text.find("山田電気商会様"), std::string::npos) << text;
  EXPECT_NE(text.find("横浜市中区山下町1-1"), std::string::npos) << text;
  EXPECT_NE(text.find("2 3 1 - 0 0 2 3"), std::string::npos) << text;
  // The vertical comment reads one character a line.
  size_t at = 0;
  // Each character is searched for from where the last was found, so they must appear in order.
  for (const char* c : {"見", "積", "書", "在", "中"}) {
    at = text.find(c, at);
    EXPECT_NE(at, std::string::npos) << c << "\n" << text;
  }
  EXPECT_EQ(text.find("ルボ電設"), std::string::npos) << "the sender side is not on this page";
  // Renders the page as a 40 dpi PNG beside the dialog pictures; its result is not checked.
  dovqttest::RunCommand("pdftoppm -r 40 -png -singlefile '" + pdf + "' '" + dovqttest::OutputPath("envelope_recipient") + "'");
}

}  // namespace
