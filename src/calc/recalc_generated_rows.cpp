// The generated calculation rows of labour-cost mode: read as templates from
// the master, inserted after the last row of each section that needs them,
// removed again, and what a change of calculation mode does to them.
#include "calc/recalculator.h"

#include <algorithm>
#include <array>

#include "calc/calc_messages.h"
#include "calc/recalc_rules.h"
#include "master/mst_file.h"
#include "platform/prompt.h"

namespace dov {

using namespace recalc;

namespace {

constexpr int kMaxSections = 100;

// RenumberRow: item and row number; "  1.0" into a blank 補給.
void Renumber(std::string& row, int item, int rowNo) {
  RowRecord::Fit(row);
  RowRecord::SetItemNo(row, item);
  RowRecord::SetRowNo(row, rowNo);
  if (RowRecord::IsBlank(row, 27)) calcfield::Put(row, 27, "  1.0");
}

}  // namespace

void Recalculator::RemoveCurrentRow(int& index) {
  const int item = doc_.CurrentItem();
  if (doc_.RowsInItem() > 1) {
    doc_.RemoveRow(index);
    Invalidate();
    for (int r = index; r <= doc_.RowsInItem(); ++r) {
      std::string row = doc_.Row(r);
      Renumber(row, item, r);
      doc_.SetRow(r, row);
    }
    --index;
  } else {
    doc_.SetRow(1, NumberedBlankRow(item, 1));
    Invalidate();
  }
  changed_ = true;
  doc_.SetModified();
}

void Recalculator::RemoveGeneratedRows() {
  Prepare();
  if (waitCursor) waitCursor(true);
  const ClassMask generated = GeneratedMask();
  for (int item = doc_.ItemCount(); item >= 1; --item) {
    LoadItemRows(item);
    for (int i = 1; i <= doc_.RowsInItem(); ++i) {
      if (classes_.OfRow(doc_.Row(i)) & generated) RemoveCurrentRow(i);
    }
    doc_.StoreItemRows();
  }
  if (waitCursor) waitCursor(false);
}

bool Recalculator::ReadTemplates(Templates& read) {
  std::array<std::string, 8>& templates = read.rows;
  for (auto& t : templates) t.clear();
  read.oldLayout = false;
  // The master is read into a buffer of its own; the document is not touched.
  std::vector<std::string> master;
  std::string path = MasterFilePath();
  if (!ReadMstRows(path, master)) {
    MessageBox(FormatMessage(calcmsg::kMasterUnreadable, {path}), Buttons::kOk);
    return false;
  }
  for (int k = 0; k < 8; ++k) doc_.SetTemplateRow(k, {});
  if (master.empty() || master[0].size() != RowRecord::kSize) {
    MessageBox(calcmsg::kOldMaster, Buttons::kOk);
    read.oldLayout = true;
    return true;
  }
  for (std::string& row : master) {
    if (row.size() != RowRecord::kSize) continue;  // rows of another layout are no templates
    row.replace(294, 8, row, 0, 8);
    if (RowRecord::RowNo(row) != 2) continue;
    int code = RowRecord::Int(row, 33);
    if (code <= 0) continue;
    for (int k = 0; k < 8; ++k) {
      if (settings_.Code(kGeneratedClasses[k]) == code) {
        templates[k] = row;
        break;
      }
    }
  }
  for (int k = 0; k < 8; ++k)
    if (!templates[k].empty()) doc_.SetTemplateRow(k, templates[k]);
  return true;
}

bool Recalculator::InsertTemplateRows() {
  Prepare();
  Templates templates;
  if (!ReadTemplates(templates)) return false;
  InsertTemplates(templates);
  return true;
}

void Recalculator::InsertTemplates(const Templates& templates) {
  if (waitCursor) waitCursor(true);
  // The classes some row needs whose template the master lacks. A master without
  // the 付属品計算1 template must not leave every row out in silence, taking the
  // amounts down with them: each template the master has is inserted, and the
  // ones it lacks are said.
  std::array<bool, 8> lacked{};
  for (int item = doc_.ItemCount(); item >= 1; --item) {
    LoadItemRows(item);
    // Need positions: per section, the last row needing each generated class.
    std::vector<std::array<int, 8>> need(1);
    for (int r = 1; r <= doc_.RowsInItem(); ++r) {
      const std::string& row = doc_.Row(r);
      ClassMask m = classes_.OfRow(row);
      auto& p = need.back();
      for (int i = 1; i <= 4; ++i)
        if (Has(m, AccessoryBase(i)) && Num(row, 23) > 0) p[i - 1] = r;
      if (Num(row, 28) > 0) p[4] = r;
      if (Num(row, 21) > 0) p[5] = r;
      if (Num(row, 22) > 0) p[6] = r;
      if (Num(row, 98) > 0) p[7] = r;
      if ((m & kTotalClasses) && r < doc_.RowsInItem() && static_cast<int>(need.size()) < kMaxSections)
        need.push_back({});
    }
    int inserted = 0;
    for (const auto& section : need) {
      for (int k = 0; k < 8; ++k) {
        if (section[k] == 0) continue;
        const std::string& t = templates.rows[static_cast<size_t>(k)];
        if (t.size() != RowRecord::kSize) {
          lacked[static_cast<size_t>(k)] = true;
          continue;
        }
        int at = section[k] + inserted + 1;
        if (!doc_.InsertRow(at)) continue;
        Invalidate();
        for (int r = at + 1; r <= doc_.RowsInItem(); ++r) {
          std::string moved = doc_.Row(r);
          Renumber(moved, item, r);
          doc_.SetRow(r, moved);
        }
        std::string row = t;
        Renumber(row, item, at);
        doc_.SetRow(at, row);
        doc_.SetModified();
        ++inserted;
      }
    }
    RecalcItem();
    doc_.StoreItemRows();
  }
  if (waitCursor) waitCursor(false);
  if (templates.oldLayout) return;
  std::string list;
  for (int k = 0; k < 8; ++k) {
    if (!lacked[static_cast<size_t>(k)]) continue;
    const int code = settings_.Code(kGeneratedClasses[static_cast<size_t>(k)]);
    list += "\n" + FormatMessage(code > 0 ? calcmsg::kLackedTemplate : calcmsg::kLackedTemplateNoCode,
                                 {calcmsg::kGeneratedClassNames[static_cast<size_t>(k)].Text(), Format("%d", code)});
  }
  if (!list.empty()) MessageBox(calcmsg::kTemplatesLacked.Text() + list, Buttons::kOk, Icon::kWarning);
}

void Recalculator::ApplyModeChange(int oldMode, bool keepRows) {
  Prepare();
  const int savedItem = doc_.CurrentItem(), savedRow = doc_.CurrentRow();
  doc_.StoreItemRows();
  if (!keepRows) {
    Templates templates;
    if (oldMode == 1 && !settings_.Composite()) {
      if (ReadTemplates(templates)) {
        RemoveGeneratedRows();
        InsertTemplates(templates);
      }
    } else if (oldMode != 1 && settings_.Composite()) {
      RemoveGeneratedRows();
    }
  }
  RecalcEveryItem();
  LoadItemRows(std::min(std::max(savedItem, 1), std::max(doc_.ItemCount(), 1)));
  doc_.SetCurrentRow(std::min(std::max(savedRow, 1), doc_.RowsInItem()));
  WarnMissingCompositeRows();
}

}  // namespace dov
