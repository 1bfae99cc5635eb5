// The form editors: 表紙フォーム作成 (template 163, the 752-byte cover form) and
// ﾍｯﾀｰ､ﾌｯﾀｰ設定 (template 145, the 256-byte header/footer form). Both split the
// current estimate's record into its fields, one edit each, and on OK format them
// back, write the record to its file and have the document take and decode it. One
// piece of code serves both; they differ in their fields and record length.
#pragma once

#include <string>
#include <vector>

#include "estimate/settings_records.h"
#include "settings/settings_common.h"

namespace dov {

// One field of a form record and the edit that shows it.
struct FormFieldControl {
  int id;
  FixedField field;
};

class CFormEditorDialog : public CDialog {
 public:
  std::vector<std::string> Fields;  // one per control, in the order of Controls()

  const std::vector<FormFieldControl>& Controls() const { return controls_; }
  void DoDataExchange(CDataExchange& dx) override;
  void OnShowWindow(bool show) override;
  void OnOK() override;

  // The record of the current estimate (TakeEditedFile) into the fields and the
  // controls; false when there is none to start from (the dialog ends with Cancel).
  bool ReadFormFields();
  // The controls into the fields, and the fields into a copy of the record: the
  // record as OK stores it.
  std::string WriteFormRecord();

 protected:
  CFormEditorDialog(const DialogTemplate& tmpl, const std::vector<FormFieldControl>& controls, int firstEdit);
  // The estimate's file of the form, its decoder; and how many of its bytes the
  // fields fill (the header form leaves 243..255 as they are).
  virtual CDovDoc::SettingsFile Which() const = 0;
  virtual void Decode(CDovDoc& doc) const = 0;
  virtual size_t RecordLength() const = 0;
  virtual size_t FieldsLength() const = 0;

 private:
  const std::vector<FormFieldControl>& controls_;
  int firstEdit_;
  EditedFile edited_;  // the form's file as the editor took it
};

const DialogTemplate& FormDialogTemplate();
const DialogTemplate& HedderDialogTemplate();
const std::vector<FormFieldControl>& CoverFormControls();
const std::vector<FormFieldControl>& HeaderFormControls();

class CFormDialog : public CFormEditorDialog {
 public:
  CFormDialog();
  void ReadCoverFormFields() { ReadFormFields(); }
  std::string WriteCoverFormRecord() { return WriteFormRecord(); }

 protected:
  CDovDoc::SettingsFile Which() const override { return CDovDoc::SettingsFile::kCoverForm; }
  void Decode(CDovDoc& doc) const override;
  size_t RecordLength() const override { return cover_form::kLength; }
  size_t FieldsLength() const override { return cover_form::kLength; }
};

class CHedderDialog : public CFormEditorDialog {
 public:
  CHedderDialog();
  void ReadHeaderFormFields() { ReadFormFields(); }
  std::string WriteHeaderFormRecord() { return WriteFormRecord(); }

 protected:
  CDovDoc::SettingsFile Which() const override { return CDovDoc::SettingsFile::kHeaderForm; }
  void Decode(CDovDoc& doc) const override;
  size_t RecordLength() const override { return header_form::kLength; }
  size_t FieldsLength() const override { return header_form::kTextLength; }
};

}  // namespace dov
