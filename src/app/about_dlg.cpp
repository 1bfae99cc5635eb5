#include "app/about_dlg.h"

#include "platform/message.h"

namespace dov {

namespace {
std::function<void(const CAboutDlg&)>& Runner() {
  static std::function<void(const CAboutDlg&)> runner;
  return runner;
}
}  // namespace

std::string CAboutDlg::Caption() const { return Cp("ﾊﾞｰｼﾞｮﾝ情報(dov)"); }
std::string CAboutDlg::Font() const { return Cp("ＭＳ Ｐゴシック"); }
std::string CAboutDlg::Text() const { return "Ruvo Version 10.11"; }

int CAboutDlg::DoModal() {
  if (Runner()) Runner()(*this);
  return 1;
}

void SetAboutDialogRunner(std::function<void(const CAboutDlg&)> runner) { Runner() = std::move(runner); }

}  // namespace dov
