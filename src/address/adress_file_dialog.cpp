/*
 * Returns the envelope-layout entry of the settings-file choices.
 */
#include "address/adress_file_dialog.h"

namespace dov {

const ProfileFileChoice& AdressPrintFileChoice() { return file_choices::kAdressPrint; }

}  // namespace dov
