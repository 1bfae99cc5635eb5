// The estimate grid's address-book commands: the address book itself (32779, also
// the Home key's command) and the choice of the envelope layout file (32856).
#include "address/adress_dialogs.h"
#include "address/adress_file_dialog.h"
#include "estimate/dov_view.h"
#include "res/resource.h"

namespace dov {

void CDovView::MapAddressCommands() {
  MapCommand(ID_ADRESS, [this] { OnAdress(); });
  MapCommand(32856, [this] { OnAdressPrintFile(); });
}

void CDovView::OnAdress() {
  CAdressDialog dlg;
  dlg.DoModal();
}

void CDovView::OnAdressPrintFile() {
  CAdressPrinfFileDialog dlg;
  dlg.DoModal();
}

}  // namespace dov
