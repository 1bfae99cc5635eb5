// The texts of the Excel exports, in one catalogue.
#pragma once

#include "platform/message.h"

namespace dov::excelmsg {

inline const Message kNotInstalled{"Excel not installed or version not compatible"};
inline const Message kCannotAttach{"can't AttachDispatch Excel Application!!"};
// A workbook that cannot be written where the user chose (with the file and why).
inline const Message kCannotSave{"ファイルが作成できません。"};
// A call the workbook refused (a bad address or sheet name).
inline const Message kCallFailed{"EXCELへの指示が実行できませんでした。"};

// Dialog captions and texts.
inline const Message kProgressCaption{"EXCELファイル出力"};
inline const Message kBreakdownCaption{"内訳書EXCEL出力"};
inline const Message kUnitPriceCaption{"単価表EXCEL出力"};
inline const Message kTotalsCaption{"集計表EXCEL出力"};
inline const Message kTwoLine{"２行間隔で出力"};
inline const Message kRemark1{"備考１を出力"};
inline const Message kLabourPersons{"労務費を人数で出力"};
inline const Message kCover{"表紙を出力"};
inline const Message kOrientation{"印刷の向き"};
inline const Message kLandscape{"横"};
inline const Message kPortrait{"縦"};
inline const Message kOutputFile{"出力ファイル名"};
inline const Message kBrowse{"参照"};
inline const Message kCancelButton{"ｷｬﾝｾﾙ"};
inline const Message kBreakdownDefault{"内訳書.XLSX"};
inline const Message kTotalsDefault{"集計表.XLSX"};
// The unit-price tables' workbook: the estimate's name followed by this, or this
// alone for an estimate never saved.
inline const Message kUnitPriceName{"単価表"};
inline const Message kUnitPriceDefault{"単価表.XLSX"};
inline const Message kXlsxFilter{"EXCEL2007(*.XLSX)|*.XLSX||"};

}  // namespace dov::excelmsg
