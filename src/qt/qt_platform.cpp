#include "qt/qt_platform.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QWidget>
#include <clocale>

#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/print.h"
#include "platform/prompt.h"
#include "qt/painter_dc.h"
#include "qt/qt_common_dialogs.h"
#include "qt/qt_print.h"
#include "qt/qt_prompter.h"
#include "qt/template_dialog.h"

namespace dov::qt {

void InstallQtPlatform() {
  std::setlocale(LC_NUMERIC, "C");
  InstallFontSubstitutions();
  static QtPrompter prompter;
  static QtDialogRunner runner;
  static QtCommonDialogs common;
  static QtPrintBackend* printer = new QtPrintBackend();  // lives as long as the process
  if (!CurrentPrompter()) SetPrompter(&prompter);
  SetDialogRunner(&runner);
  SetCommonDialogs(&common);
  SetPrintBackend(printer);
}

QWidget* DialogParent() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = QApplication::activeWindow();
  while (w && (!w->isVisible() || w->testAttribute(Qt::WA_DeleteOnClose)))
    w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
  if (w) return w;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(top) && top->isVisible()) return top;
  return nullptr;
}

QWidget* ModelessWithKeyboard() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeWindow());
  if (!dialog || !dialog->isVisible() || dialog->isModal() || QApplication::activeModalWidget()) return nullptr;
  return dialog;
}

}  // namespace dov::qt
