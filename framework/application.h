#pragma once

// CApplication: the program's one application object. The program's entry point hands it its
// command line and runs it (runApplication): InitInstance first; when that says no, the program
// ends through ExitInstance at once, otherwise Run takes the thread's messages, doing idle work
// whenever none is waiting, until WM_QUIT (posted when the main window is destroyed), and then
// ends through ExitInstance. A program that spends its life in a modal window of InitInstance
// thus ends without an idle step of its own loop.
//
// Threads: the program's main thread. The main window is not owned here.

#include <string>
#include <vector>

namespace fw {

class CWindow;

class CApplication {
public:
    // `name`: the program's name, the caption of the framework's message boxes.
    explicit CApplication(std::string name);
    virtual ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Start; false ends the program without Run.
    virtual bool InitInstance();
    // The end, whichever way; its result is the program's exit code.
    virtual int ExitInstance();
    // Idle work of Run's loop, with the count of calls since the last message; true asks for more.
    virtual bool OnIdle(long count);
    // Takes messages until WM_QUIT, then ExitInstance.
    virtual int Run();

    CWindow* GetMainWnd() const { return m_mainWindow; }
    void SetMainWnd(CWindow* window) { m_mainWindow = window; }
    const std::string& name() const { return m_name; }
    // The command line's arguments, without the program itself.
    const std::vector<std::string>& arguments() const { return m_arguments; }
    void SetArguments(int argc, char** argv);

    // The application of the process, null before one is made.
    static CApplication* current();

private:
    std::string m_name;
    std::vector<std::string> m_arguments;
    CWindow* m_mainWindow = nullptr;
};

// InitInstance, then Run or ExitInstance; the program's exit code.
int runApplication(CApplication& application);

// Dispatches every message waiting for the calling thread, keyboard navigation going to the
// thread's active dialog, and returns once none is left (what a long task on the window's thread
// does between its steps). False when WM_QUIT came, which is left for the loop outside.
bool PumpWaitingMessages();

} // namespace fw
