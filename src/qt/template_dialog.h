// The generic Qt dialog: builds its widgets from a DialogTemplate (dialog units to
// pixels by the template's font), binds them to the dialog base by control id and
// only drives the base (user actions in, live state out). QtDialogRunner runs them:
// modal ones by an application-modal exec(), modeless ones shown and left open.
#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/dialog.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace dov::qt {

class TemplateDialog : public QDialog, public DialogHost {
  Q_OBJECT

 public:
  explicit TemplateDialog(CDialog& model, QWidget* parent = nullptr);
  ~TemplateDialog() override;

  // The widget of control id (nullptr when there is none).
  QWidget* Control(int id) const;
  CDialog* Model() const { return model_; }
  // Mirrors the whole model into the widgets.
  void SyncAll();
  // Mirrors the controls that changed since the last call.
  void FlushPending();

  // --- DialogHost ---
  void ControlChanged(int id) override;
  void FocusChanged(int id) override;
  void SelectText(int id, int start, int end) override;
  void CaptionChanged() override;
  void Closed() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void accept() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Build();
  void Sync(int id);
  void SyncTree(int id, QTreeWidget& v, const ControlState& s);
  // Offers a key to the dialog base once; true when it consumed it.
  bool OfferKey(QKeyEvent* k);
  struct Offered {
    const QKeyEvent* event = nullptr;
    quint64 timestamp = 0;
    int key = 0;
  };
  Offered offered_;
  // Runs a user action on the model, then shows what changed.
  void UserAction(const std::function<void()>& action);
  CDialog* model_;
  std::set<int> pending_;
  std::map<int, QWidget*> widgets_;
  std::map<int, std::vector<QTreeWidgetItem*>> treeItems_;  // tree controls' items by handle - 1
  int syncing_ = 0;
  bool closing_ = false;
};

class QtDialogRunner : public DialogRunner {
 public:
  int RunModal(CDialog& dlg) override;
  void ShowModeless(CDialog& dlg) override;
};

}  // namespace dov::qt
