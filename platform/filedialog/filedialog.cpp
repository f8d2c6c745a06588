/*
 * Gets the path for a file-open request from the installed presenter or, with none installed, from
 * the front of a locked queue of scripted answers. Answers from both sources then pass through the
 * same cancel check and default extension step.
 */
#include "platform/filedialog/filedialog.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace platform {

namespace {

std::atomic<OpenFilePresenter> g_presenter{nullptr};

struct AnswerQueue {
    std::mutex lock;
    std::deque<std::optional<std::string>> answers;
};

AnswerQueue& queue() {
    static AnswerQueue instance;
    return instance;
}

// A name the user typed without an extension gets the default one, as the dialog adds it.
std::string withDefaultExtension(std::string path, const std::string& extension) {
    // "C:\fw.d\image" with "bin" has its last dot at 5 and its last separator at 7, so the dot
    // belongs to the folder and the result is "C:\fw.d\image.bin".
    const std::size_t name = path.find_last_of("\\/:");
    const std::size_t dot = path.find_last_of('.');
    if (extension.empty() || (dot != std::string::npos && (name == std::string::npos || dot > name)))
        return path;
    return path + "." + extension;
}

} // namespace

OpenFilePresenter setOpenFilePresenter(OpenFilePresenter presenter) {
    return g_presenter.exchange(presenter);
}

std::optional<std::string> getOpenFileName(std::uintptr_t owner, const OpenFileRequest& request) {
    std::optional<std::string> chosen;
    if (OpenFilePresenter presenter = g_presenter.load()) {
        chosen = presenter(owner, request);
    } else {
        AnswerQueue& q = queue();
        std::lock_guard guard(q.lock);
        if (!q.answers.empty()) {
            chosen = std::move(q.answers.front());
            q.answers.pop_front();
        }
    }
    // An empty path counts as Cancel; past this check it would turn into ".bin".
    if (!chosen || chosen->empty())
        return std::nullopt;
    return withDefaultExtension(std::move(*chosen), request.defaultExtension);
}

void queueOpenFileAnswer(std::optional<std::string> path) {
    AnswerQueue& q = queue();
    std::lock_guard guard(q.lock);
    q.answers.push_back(std::move(path));
}

} // namespace platform
