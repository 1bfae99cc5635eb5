/*
 * Runs the program's start-up and routes the file commands. InitInstance registers nine document
 * templates, keeping pointers to the three split-frame ones, then builds the main frame and opens
 * the command-line files. New, Open, the recent-file entries, dropped files and the master command
 * all end in OpenDocumentFile on one of those three split templates, chosen by command or by the
 * file's last three letters, and then tile the windows. Shutdown undoes start-up; the reset
 * registration calls it and then rebuilds the globals.
 */
#include "app/dov_app.h"

#include <filesystem>
#include <system_error>


#include "app/about_dlg.h"
#include "app/frames.h"
#include "app/globals.h"
#include "app/document_kinds.h"
#include "master/mst_frame.h"
#include "master/mst_messages.h"
#include "platform/archive.h"
#include "platform/command_ids.h"
#include "platform/file_dialog.h"
#include "platform/message.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "platform/reset.h"
#include "res/resource.h"
#include "res/tables.h"

namespace dov {

CDovApp theApp;

DovAppGlobals AppGlobals;
CMainFrame* MainFrameWnd = nullptr;
CStatusBar* MainStatusBar = nullptr;

// The find dialog's notification has one number for the program's run, like a
// registered window message.
DovAppGlobals::DovAppGlobals()
    : DovAppGlobals(std::vector<std::string>(kRowClipboardSize), std::vector<std::string>(kRowClipboardSize)) {}

// The given clipboards are moved in, so the reset can hand back vectors whose storage already
// exists.
DovAppGlobals::DovAppGlobals(std::vector<std::string> dovClipboard, std::vector<std::string> mstClipboard)
    : DovRowClipboard(std::move(dovClipboard)), MstRowClipboard(std::move(mstClipboard)), FindReplaceMessage(0xC000) {}

namespace {
// The application is shut down before the globals are rebuilt, so the reset returns to the state
// before start-up.
const ResetRegistration kReset([] {
  theApp.Shutdown();
  // The clipboards are emptied in place: a new pair of 30,000 entries on every
  // reset would cost more than most tests do.
  std::vector<std::string> dov = std::move(AppGlobals.DovRowClipboard);
  std::vector<std::string> mst = std::move(AppGlobals.MstRowClipboard);
  dov.assign(kRowClipboardSize, std::string());
  mst.assign(kRowClipboardSize, std::string());
  AppGlobals = DovAppGlobals(std::move(dov), std::move(mst));
});

constexpr int kRecentFileCount = 5;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The last three characters of path, upper-cased ("" when shorter).
std::string LastThree(const std::string& path) {
  // A path shorter than three characters gives an empty tail, which matches no extension, so
  // nothing opens.
  if (path.size() < 3) return {};
  std::string tail = path.substr(path.size() - 3);
  // Only a to z change, so "b.dov" and "b.Dov" both give "DOV".
  for (char& c : tail) c = Upper(c);
  return tail;
}

std::unique_ptr<CDocTemplate> Template(int id, CDocTemplate::DocumentFactory doc, CDocTemplate::FrameFactory frame,
                                       CDocTemplate::ViewFactory view) {
  // Each template's string is the resource text that has the same id as the template.
  return std::make_unique<CDocTemplate>(id, LoadString(id), std::move(doc), std::move(frame), std::move(view));
}

std::unique_ptr<CFrameWnd> ChildFrame() { return std::make_unique<CChildFrame>(); }
}  // namespace

CDovApp::CDovApp() {
  MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](int id) { OnOpenRecentFile(id); });
  // An entry is enabled only when it holds a path; the entry index is the command's offset from
  // ID_FILE_MRU_FILE1.
  MapUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](CCmdUI& ui) {
    ui.Enable(!RecentFiles().Entry(ui.Id() - ID_FILE_MRU_FILE1).empty());
  });
  MapCommand(ID_MASTER_FILE_OPEN, [this] { OnMasterFileOpen(); });
  MapCommand(ID_SYUUKEI_MODE, [this] { OnSyuukeiMode(); });
  MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

CDovApp::~CDovApp() = default;

bool CDovApp::InitInstance() {
  // The profile root is "Ruvo"/"dov": the window system's profile is set up so.
  LoadStdProfileSettings(kRecentFileCount);

  // Only the three split templates are kept; the six single-view templates are registered, but
  // this class's commands never open them.
  AddDocTemplate(Template(IDR_DOVGRID, MakeEstimateDocument, ChildFrame, MakeEstimateGrid));
  AddDocTemplate(Template(IDR_DOVTREE, MakeEstimateDocument, ChildFrame, MakeEstimateTree));
  // No view factory: the split frame makes its panes itself in OnCreateClient.
  estimateSplitTemplate =
      AddDocTemplate(Template(IDR_DOVSPLIT, MakeEstimateDocument, [] { return std::make_unique<CSplitFrame>(); }, {}));
  AddDocTemplate(Template(IDR_MSTGRID, MakeMasterDocument, ChildFrame, MakeMasterGrid));
  AddDocTemplate(Template(IDR_MSTTREE, MakeMasterDocument, ChildFrame, MakeMasterTree));
  masterSplitTemplate = AddDocTemplate(
      Template(IDR_MSTSPLIT, MakeMasterDocument, [] { return std::make_unique<CMSplitFrame>(); }, {}));
  AddDocTemplate(Template(IDR_TOTALGRID, MakeTotalsDocument, ChildFrame, MakeTotalsGrid));
  AddDocTemplate(Template(IDR_TOTALTREE, MakeTotalsDocument, ChildFrame, MakeTotalsTree));
  totalsSplitTemplate = AddDocTemplate(Template(IDR_TOTALSPLIT, MakeTotalsDocument, MakeTotalsSplitFrame, {}));

  mainWnd_ = std::make_unique<CMainFrame>();
  SetMainFrame(mainWnd_.get());
  // A failed frame undoes start-up through Shutdown, so the main frame is released and false ends
  // the program.
  if (!mainWnd_->LoadFrame()) {
    Shutdown();
    return false;
  }

  if (mainWnd_->Host()) mainWnd_->Host()->Show(mainWnd_->StartsMaximized());
  // Every argument that is not a switch names a file, opened as 開く opens it, laid
  // out once the main window has its size.
  std::vector<std::string> files;
  // Example: the arguments "-x" and "a.DOV" open only a.DOV; an empty argument is skipped as well.
  for (const std::string& arg : commandLine_)
    if (!arg.empty() && arg[0] != '-') files.push_back(arg);
  OnDropFiles(files);
  return true;
}

void CDovApp::Shutdown() {
  // The documents are closed before the main frame is released; the split-template pointers are
  // cleared, and every handler checks them for null before use.
  CloseAll();
  SetMainFrame(nullptr);
  mainWnd_.reset();
  estimateSplitTemplate = masterSplitTemplate = totalsSplitTemplate = nullptr;
  masterPath.clear();
  commandLine_.clear();
}

void CDovApp::TileWindows() { RouteCommand(ID_WINDOW_TILE_HORZ); }

void CDovApp::OnFileNew() {
  // An empty path asks the estimate split template for a document with no file behind it.
  if (estimateSplitTemplate) estimateSplitTemplate->OpenDocumentFile(std::string());
  TileWindows();
}

void CDovApp::OpenByExtension(const std::string& path) {
  std::string tail = LastThree(path);
  CDocTemplate* t = nullptr;
  // Example: "C:/a/b.dov" gives "DOV" and opens in the estimate split frame; any other tail opens
  // nothing and shows no message.
  if (tail == "DOV") {
    t = estimateSplitTemplate;
  } else if (tail == "MST") {
    t = masterSplitTemplate;
  } else if (tail == "TTL") {
    t = totalsSplitTemplate;
  }
  if (t) t->OpenDocumentFile(path);
}

void CDovApp::OnFileOpen() {
  FileDialogSpec spec;
  spec.open = true;
  spec.initialName = "*.DOV";
  spec.defaultExt = "DOV";
  spec.filter = Cp("内訳書(*.DOV)|*.DOV|マスター(*.MST)|*.MST|集計(*.TTL)|*.TTL|");
  std::string path;
  // A cancelled dialog opens nothing, but the windows are tiled either way.
  if (RunFileDialog(spec, path)) OpenByExtension(path);
  TileWindows();
}

bool CDovApp::OnOpenRecentFile(int id) {
  // An empty entry opens nothing; true is returned whether or not a file opened.
  std::string path = RecentFiles().Entry(id - ID_FILE_MRU_FILE1);
  if (!path.empty()) OpenByExtension(path);
  TileWindows();
  return true;
}

void CDovApp::OnMasterFileOpen() {
  // The profile entry wins, and the path remembered from the last call is only its fallback; with
  // neither, the master in the program folder is used.
  masterPath = AppProfile().GetString("Master_Section", "Master_Dat", masterPath);
  if (masterPath.empty()) masterPath = ProgramFolder() + Cp("ﾏｽﾀｰ.mst");
  // A moved or emptied master is named with its full path, so that it can be found.
  std::error_code ec;
  // With ec nothing throws: an unreachable path counts as missing, and a failed file_size returns
  // the largest uintmax_t value, so that file counts as present and not empty.
  const bool exists = std::filesystem::is_regular_file(NativePath(masterPath), ec);
  if (!exists || std::filesystem::file_size(NativePath(masterPath), ec) == 0) {
    // An existing but empty master and a missing one get different messages, each with the full
    // path.
    MessageBox(FormatMessage(exists ? mstmsg::kMasterEmpty : mstmsg::kMasterMissing, {masterPath}), Buttons::kOk,
               Icon::kWarning);
    // No master there: the profile forgets it, so that the default master opens next time.
    if (!AppProfile().GetString("Master_Section", "Master_Dat", "").empty())
      AppProfile().WriteString("Master_Section", "Master_Dat", std::string());
  } else if (masterSplitTemplate) {
    masterSplitTemplate->OpenDocumentFile(masterPath);
  }
  TileWindows();
}

void CDovApp::OnSyuukeiMode() {
  // An empty path asks the totals split template for a document with no file.
  if (totalsSplitTemplate) totalsSplitTemplate->OpenDocumentFile(std::string());
  TileWindows();
}

void CDovApp::OnAppAbout() {
  CAboutDlg dlg;
  dlg.DoModal();
}

void CDovApp::OnDropFiles(const std::vector<std::string>& paths) {
  // The child count is taken before opening, so the windows are tiled only when one was added;
  // activating a file already open adds no window and keeps the layout.
  const size_t windows = mainWnd_ ? mainWnd_->Children().size() : 0;
  for (const std::string& p : paths) {
    if (p.empty()) continue;
    // A file already open is brought forward, not read a second time.
    const std::string full = FullPath(p);
    if (!DocManager().ActivateOpenDocument(full)) OpenByExtension(full);
  }
  if (mainWnd_ && mainWnd_->Children().size() != windows) TileWindows();
}

}  // namespace dov
