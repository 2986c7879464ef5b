// The sample install engine. Started by the stub from the setup's temp folder;
// installs what setup.ini beside it describes, shows its dialog meanwhile, and
// signals completion by deleting the stub's global atom.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "EngineProject.h"
#include "env/Switches.win.h"
#include "util/Handles.win.h"
#include "util/Text.h"

using engine::Project;

namespace {

// Joined with the /TH_ID= tag, this gives the name of the global atom whose deletion tells the
// stub the install is done; the dialog class name below is built from the same tag.
const char kAtomPrefix[] = "AutoUpdateAtomTokenByVireo";
const char kDialogClassPrefix[] = ".SDialog_Class_Name.";

// The executable's folder without a trailing backslash; setup.ini and the extracted files are
// looked for there.
std::string OwnFolder() {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\'));
}

// Returns the fallback when the key or the file is missing; a value is cut to the 4095 characters
// the buffer leaves.
std::string IniText(const std::string& file, const char* section, const char* key, const char* fallback = "") {
  std::vector<char> buffer(4096);
  DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer.data(), DWORD(buffer.size()), file.c_str());
  return std::string(buffer.data(), n);
}

// Expands %NAME% variables. When the call fails or the result does not fit the buffer, the text is
// returned unexpanded.
std::string ExpandEnvironment(const std::string& text) {
  char buffer[MAX_PATH * 2] = {0};
  DWORD n = ExpandEnvironmentStringsA(text.c_str(), buffer, sizeof buffer);
  return n > 0 && n <= sizeof buffer ? std::string(buffer) : text;
}

// False when setup.ini is missing or TargetDir is empty. Otherwise every field is filled, and test
// aids that are not set keep their inactive values.
bool ReadProject(const std::string& file, Project& project) {
  if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  project.productName = IniText(file, "Product", "Name", "the product");
  project.targetDir = ExpandEnvironment(IniText(file, "Product", "TargetDir"));
  std::vector<char> section(32768);
  DWORD n = GetPrivateProfileSectionA("Files", section.data(), DWORD(section.size()), file.c_str());
  // The section comes back as zero-terminated entries followed by an empty one; the loop stops
  // there or at the returned byte count, whichever comes first.
  for (const char* entry = section.data(); entry < section.data() + n && *entry; entry += strlen(entry) + 1) {
    std::string line(entry);
    std::string name = stub::Trim(stub::TextBefore(line, "=", line));
    // "name=target" installs name as target. A line without "=" installs the file under its own
    // name.
    std::string target = stub::Trim(stub::TextAfter(line, "=", name));
    project.files.emplace_back(name, target.empty() ? name : target);
  }
  project.agentFile = IniText(file, "Agent", "File");
  project.agentSettings = IniText(file, "Agent", "Settings");
  project.recordCommandLine = IniText(file, "Test", "RecordCommandLine");
  project.recordShowCommand = IniText(file, "Test", "RecordShowCommand");
  std::string code = IniText(file, "Test", "ExitCode");
  project.hasExitCode = !code.empty();
  project.exitCode = stub::StrToIntDef(code, 0);
  project.keepAtom = stub::StrToIntDef(IniText(file, "Test", "KeepAtom"), 0) != 0;
  project.dialogMs = stub::StrToIntDef(IniText(file, "Test", "DialogMs"), 0);
  // -1 turns this test aid off; 0 fails before the first file.
  project.failAfterFiles = stub::StrToIntDef(IniText(file, "Test", "FailAfterFiles"), -1);
  return !project.targetDir.empty();
}

// Creates or replaces the file with `data`; nothing is reported when it cannot be opened.
void WriteWholeFile(const std::string& path, const std::string& data) {
  const stub::KernelHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  DWORD written = 0;
  WriteFile(file.get(), data.data(), DWORD(data.size()), &written, nullptr);
}

// Creates each ancestor in turn, starting after "C:\", then the folder itself; for "C:\a\b" that
// is "C:\a" and then "C:\a\b". Folders that already exist only make CreateDirectoryA fail, and
// that is ignored.
void CreateFolders(const std::string& folder) {
  for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
    CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
}

// Dispatches every waiting message without blocking, so the dialog keeps painting while the
// install runs on the same thread.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The dialog the stub waits for: a caption, one line of status, a progress bar.
class Dialog {
 public:
  // Registers the class under the given name and creates a 440x150 window centred on the screen,
  // with a status line and a progress bar. The pump at the end shows the dialog before any work
  // starts.
  Dialog(const std::string& className, const std::string& product, int showCommand) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = className.c_str();
    RegisterClassA(&wc);
    const int width = 440, height = 150;
    window_ = CreateWindowA(className.c_str(), (product + " Setup").c_str(), WS_CAPTION | WS_SYSMENU,
                            (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                            width, height, nullptr, nullptr, instance, nullptr);
    HFONT font = HFONT(GetStockObject(DEFAULT_GUI_FONT));
    status_ = CreateWindowA("STATIC", ("Installing " + product + "...").c_str(), WS_CHILD | WS_VISIBLE, 20, 20,
                            390, 20, window_, nullptr, instance, nullptr);
    SendMessageA(status_, WM_SETFONT, WPARAM(font), TRUE);
    bar_ = CreateWindowA(PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 20, 55, 390, 20, window_, nullptr, instance,
                         nullptr);
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    Pump();
  }
  ~Dialog() {
    if (window_) DestroyWindow(window_);
  }
  // The range is kept at least 1, so an empty work list never gives the bar a zero range.
  void Progress(int done, int total, const std::string& text) {
    SendMessageA(bar_, PBM_SETRANGE32, 0, total > 0 ? total : 1);
    SendMessageA(bar_, PBM_SETPOS, WPARAM(done), 0);
    SetWindowTextA(status_, text.c_str());
    Pump();
  }

 private:
  HWND window_ = nullptr, status_ = nullptr, bar_ = nullptr;
};

// Exit codes of the process; kBadProject is returned when setup.ini is missing or names no target
// folder.
enum ExitCode { kInstalled = 0, kBadProject = 1, kFileFailed = 2 };

// Copies one extracted file below the target folder; false when refused or failed.
bool InstallFile(const std::string& source, const std::string& targetDir, const std::string& relative) {
  if (!engine::IsSafeRelativePath(relative)) return false;
  // Forward slashes become backslashes, so the parent folder is found at the last backslash.
  std::string destination = targetDir + "\\" + stub::ReplaceChar(relative, '/', '\\');
  CreateFolders(destination.substr(0, destination.find_last_of('\\')));
  return CopyFileA(source.c_str(), destination.c_str(), FALSE) != 0;
}

// Copies the listed files, then the agent file and its settings under their own names, and updates
// the dialog before each one. The first refused or failed copy ends the install with kFileFailed.
int Install(const Project& project, const std::string& folder, Dialog& dialog) {
  CreateFolders(project.targetDir);
  std::vector<std::pair<std::string, std::string>> work = project.files;
  for (const std::string& agentPart : {project.agentFile, project.agentSettings})
    if (!agentPart.empty()) work.emplace_back(agentPart, agentPart);

  int done = 0;
  for (const auto& [name, relative] : work) {
    // Test aid: with failAfterFiles at 2, two files are copied and the third returns kFileFailed.
    if (project.failAfterFiles >= 0 && done >= project.failAfterFiles) return kFileFailed;
    dialog.Progress(done, int(work.size()), "Installing " + relative);
    // The source name is checked too, so no entry can read from outside the engine's folder.
    if (!engine::IsSafeRelativePath(name) || !InstallFile(folder + "\\" + name, project.targetDir, relative))
      return kFileFailed;
    ++done;
  }
  dialog.Progress(done, int(work.size()), project.productName + " is installed.");
  return kInstalled;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  // Loads the progress bar class before the dialog creates one.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const stub::CommandLine line{GetCommandLineA(), path};
  // The tag shared with the stub ends both the dialog class name and the atom name. It is empty
  // when no /TH_ID= was given.
  const std::string threadTag = stub::SwitchText(line, "/TH_ID=");
  const std::string folder = OwnFolder();

  Project project;
  bool projectOk = ReadProject(folder + "\\setup.ini", project);
  // The recordings also happen when TargetDir is missing, because ReadProject fills these fields
  // before it returns false.
  if (!project.recordCommandLine.empty()) WriteWholeFile(project.recordCommandLine, line.raw);
  if (!project.recordShowCommand.empty()) WriteWholeFile(project.recordShowCommand, std::to_string(showCommand));

  int code = kBadProject;
  {
    // The block scope destroys the dialog before the atom is looked up.
    Dialog dialog(kDialogClassPrefix + threadTag, projectOk ? project.productName : "Setup", showCommand);
    if (projectOk) code = Install(project, folder, dialog);
    // The stub waits while a dialog of this class exists; keep it for as long as asked.
    for (DWORD start = GetTickCount(); int(GetTickCount() - start) < project.dialogMs;) {
      Pump();
      Sleep(20);
    }
  }

  // Only a successful install reaches the atom. keepAtom or a missing tag leaves the atom in
  // place, so the stub never sees completion.
  if (code == kInstalled && !project.keepAtom && !threadTag.empty()) {
    // Deleting the atom tells the stub the install completed.
    const stub::GlobalAtom completion(GlobalFindAtomA((kAtomPrefix + threadTag).c_str()));
  }
  // An ExitCode test aid replaces the real result, even after a failure.
  return project.hasExitCode ? project.exitCode : code;
}
