#include "qt/qt_common_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QStringList>

#include "platform/cp932.h"
#include "qt/painter_dc.h"

namespace dov::qt {

QString QtFilter(const QString& frameworkFilter) {
  QStringList parts = frameworkFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + " (" + patterns + ")");
  }
  return filters.join(QStringLiteral(";;"));
}

std::string QtCommonDialogs::ChooseFile(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setWindowModality(Qt::ApplicationModal);
  if (!request.title.empty()) dialog.setWindowTitle(QString::fromStdString(ToUtf8(request.title)));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!request.filter.empty()) dialog.setNameFilter(QtFilter(QString::fromStdString(ToUtf8(request.filter))));
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  if (!request.initialPath.empty()) {
    QString initial = QString::fromStdString(request.initialPath);
    QFileInfo info(initial);
    if (info.isDir()) {
      dialog.setDirectory(initial);
    } else {
      dialog.setDirectory(info.absolutePath());
      dialog.selectFile(info.fileName());
    }
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

bool QtCommonDialogs::ChooseFont(FontSpec& font) {
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, MakeFont(font), QApplication::activeWindow());
  if (!ok) return false;
  font.face = FromUtf8(chosen.family().toStdString());
  int px = chosen.pixelSize() > 0 ? chosen.pixelSize() : static_cast<int>(chosen.pointSizeF() * 96 / 72 + 0.5);
  font.height = -px;
  font.weight = chosen.bold() ? 700 : 400;
  font.underline = chosen.underline();
  return true;
}

}  // namespace dov::qt
