// The settings-file choice dialogs: one form (a path box, 参照, OK, ｷｬﾝｾﾙ) and one
// behaviour for every member. A profile-only member (labour-factor tables,
// address book, envelope layout) writes the chosen path to the profile; a
// document member (labour-rate list, settings, header form, cover form) also
// loads the chosen file into the current estimate and records its path there.
// The temporary cover-form switch loads a cover form into the current estimate
// alone and leaves the profile. 参照's file dialog starts where the file in force
// lies: these are the program's own files, not the user's documents.
#pragma once

#include <string>

#include "settings/settings_common.h"

namespace dov {

inline constexpr int kBrowseButton = 1222;  // 参照

struct FileChoiceSpec {
  enum Kind { kProfileOnly, kLabourList, kSettings, kHeaderForm, kCoverForm, kTemporaryCover };
  int resourceId;
  const char* caption;  // UTF-8
  int pathId;
  const char* label;  // UTF-8
  int labelWidth;
  ProfileFile file;
  const char* extension;  // "DAT", "RAB" ...
  Kind kind;
};

// The dialog template of a member.
const DialogTemplate& FileChoiceTemplate(const FileChoiceSpec& spec);

class CFileChoiceDialog : public CDialog {
 public:
  explicit CFileChoiceDialog(const FileChoiceSpec& spec);

  std::string Path;  // the path box: a name the file system holds (DDV_FileName)

  const FileChoiceSpec& Spec() const { return spec_; }
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnBrowse();
  // A path typed into the box is chosen as 参照 chooses it; the dialog stays open
  // when that choice does not take.
  void OnOK() override;

 private:
  // The path of the member's file in force: the profile's, or the one the current
  // estimate loaded; empty without an estimate.
  std::string InForcePath() const;
  // Carries out the choice of path; false when nothing changed.
  bool Choose(const std::string& path);
  // Loads path into the current estimate (the member's image or list, its
  // decoder, its recorded path); false when nothing changed. A missing file is
  // created, on consent, as a copy of what the estimate holds.
  bool LoadIntoDocument(const std::string& path);
  bool SwitchCoverForm(const std::string& path);

  const FileChoiceSpec& spec_;
};

namespace file_choices {
extern const FileChoiceSpec kBan, kSeigyo, kHaisen, kSyoumei, kAdress, kAdressPrint, kRoumu, kSettei, kHeadder,
    kHyousi, kHyousiChange;
}  // namespace file_choices

// The members by name.
class CBanFileDialog : public CFileChoiceDialog {
 public:
  CBanFileDialog() : CFileChoiceDialog(file_choices::kBan) {}
};
class CSeigyoFileDialog : public CFileChoiceDialog {
 public:
  CSeigyoFileDialog() : CFileChoiceDialog(file_choices::kSeigyo) {}
};
class CHaisenFileDialog : public CFileChoiceDialog {
 public:
  CHaisenFileDialog() : CFileChoiceDialog(file_choices::kHaisen) {}
};
class CSyoumeiFileDialog : public CFileChoiceDialog {
 public:
  CSyoumeiFileDialog() : CFileChoiceDialog(file_choices::kSyoumei) {}
};
class CAdressFileDialog : public CFileChoiceDialog {
 public:
  CAdressFileDialog() : CFileChoiceDialog(file_choices::kAdress) {}
};
class CAdressPrinfFileDialog : public CFileChoiceDialog {
 public:
  CAdressPrinfFileDialog() : CFileChoiceDialog(file_choices::kAdressPrint) {}
};
class CRoumufileDialog : public CFileChoiceDialog {
 public:
  CRoumufileDialog() : CFileChoiceDialog(file_choices::kRoumu) {}
};
class CSetteiDialog : public CFileChoiceDialog {
 public:
  CSetteiDialog() : CFileChoiceDialog(file_choices::kSettei) {}
};
class CHeadderfileDialog : public CFileChoiceDialog {
 public:
  CHeadderfileDialog() : CFileChoiceDialog(file_choices::kHeadder) {}
};
class CHyousifileDialog : public CFileChoiceDialog {
 public:
  CHyousifileDialog() : CFileChoiceDialog(file_choices::kHyousi) {}
};
class CHyousichangeDialog : public CFileChoiceDialog {
 public:
  CHyousichangeDialog() : CFileChoiceDialog(file_choices::kHyousiChange) {}
};

// The master-file switch's choice: the file dialog, then the path written to
// Master_Section/Master_Dat. False when cancelled.
bool ChooseMasterFile();

}  // namespace dov
