#include "host/system/os.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

namespace kolumbra::os {

namespace {

// Names are UTF-8 throughout the program; the system's wide calls take UTF-16.
std::wstring wide(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        length);
    return result;
}

// The errno that says what the last failed call met.
int lastErrorAsErrno() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_LOCK_VIOLATION:
            return EAGAIN;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_TOO_LARGE:
            return EFBIG;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        default:
            return EIO;
    }
}

// Sets errno from the last failed call and gives `failed`.
template <typename Result>
Result failure(Result failed) {
    errno = lastErrorAsErrno();
    return failed;
}

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OwnedHandle openHandle(const std::string& path, DWORD access, DWORD disposition, DWORD flags) {
    HANDLE handle =
        CreateFileW(wide(path).c_str(), access, shareAll, nullptr, disposition, flags, nullptr);
    return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// A descriptor that owns the handle.
int descriptorOf(OwnedHandle handle, int flags) {
    if (!handle) {
        return failure(-1);
    }
    const int file = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), flags | _O_BINARY);
    if (file >= 0) {
        handle.release();
    }
    return file;
}

// Windows 10's high-resolution waitable timer, which mingw-w64's headers may not name yet.
constexpr DWORD highResolutionTimer = 0x00000002;

HANDLE handleOf(int file) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(file));
}

// The lock is on one byte far past any end of file, so that it keeps no one from reading.
OVERLAPPED lockedByte() {
    OVERLAPPED at{};
    at.Offset = std::numeric_limits<DWORD>::max() - 1;
    at.OffsetHigh = std::numeric_limits<LONG>::max();
    return at;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return FileIdentity{
        information.dwVolumeSerialNumber,
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

bool lock(HANDLE handle) {
    OVERLAPPED at = lockedByte();
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) !=
           0;
}

}  // namespace

int openForReading(const std::string& path) {
    // A folder opens too, so that the caller finds it is not a regular file.
    return descriptorOf(openHandle(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS),
                        _O_RDONLY);
}

int createNewFile(const std::string& path) {
    // Its rights are its folder's, as every file's here.
    return descriptorOf(openHandle(path, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL),
                        _O_WRONLY);
}

std::int64_t writeAt(int file, std::string_view bytes, std::int64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xffffffff);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    const DWORD asked =
        static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
    if (WriteFile(handleOf(file), bytes.data(), asked, &written, &at) == 0) {
        return failure(std::int64_t{-1});
    }
    return written;
}

bool replaceFile(const std::string& from, const std::string& to) {
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0 ||
           failure(false);
}

bool renameKeeping(const std::string& from, const std::string& to) {
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(), 0) != 0 || failure(false);
}

bool lockExclusively(int file) {
    return lock(handleOf(file)) || failure(false);
}

int openLocked(const std::string& path) {
    OwnedHandle file = openHandle(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!file) {
        return failure(-1);
    }
    if (!lock(file.get())) {
        const bool taken = GetLastError() == ERROR_LOCK_VIOLATION;
        errno = taken ? EWOULDBLOCK : lastErrorAsErrno();
        return -1;
    }
    return descriptorOf(std::move(file), _O_RDONLY);
}

// Files here have no mode or owner of their own: a replaced file's rights, which come from its
// folder, are the new one's too.
std::optional<FileOwnership> ownership(const std::string&) {
    return std::nullopt;
}

std::optional<FileOwnership> ownership(int) {
    return std::nullopt;
}

OwnershipTaken inheritOwnership(int, const std::optional<FileOwnership>&, const std::string&) {
    return {};
}

bool ownedByUser(int file) {
    // A folder of the user's own (%TEMP%, the current folder) keeps others' files out.
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileType(handleOf(file)) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(handleOf(file), &information) != 0 &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Links are made only by those the system lets, and folders shared by all have no sticky bit.
bool followable(const std::string&, const std::string&) {
    return true;
}

std::optional<std::string> whyNotReplaceable(const std::string&, const std::string&) {
    return std::nullopt;
}

bool folderWritable(const std::string& folder) {
    constexpr int writable = 2;
    return _waccess(wide(folder).c_str(), writable) == 0;
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    const OwnedHandle file =
        openHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file || GetFileInformationByHandle(file.get(), &information) == 0) {
        return std::nullopt;
    }
    return identityOf(information);
}

std::optional<FileIdentity> fileIdentity(int file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handleOf(file), &information) == 0) {
        return std::nullopt;
    }
    return identityOf(information);
}

std::size_t longestPath_bytes() {
    return MAX_PATH - 1;  // with the name's terminating zero, where long paths are not enabled
}

std::size_t longestName_bytes() {
    return 255;  // in UTF-16 units, each at least a byte of UTF-8
}

int processId() {
    return static_cast<int>(GetCurrentProcessId());
}

bool processGone(int process) {
    const OwnedHandle found(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process)));
    if (!found) {
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    return WaitForSingleObject(found.get(), 0) == WAIT_OBJECT_0;
}

// The console's handler runs on a thread of its own, which the list it reads is safe against.
struct EndingSignalsHeld::Held {};

EndingSignalsHeld::EndingSignalsHeld() = default;

EndingSignalsHeld::~EndingSignalsHeld() = default;

void sleepUntil(std::chrono::steady_clock::time_point deadline) {
    // The plain sleeps end on the scheduler's tick, which may come before the deadline; a
    // high-resolution timer, waited on again until the clock has passed it, does not.
    HANDLE made = CreateWaitableTimerExW(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS);
    if (made == nullptr) {
        made = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    const OwnedHandle timer(made);
    for (auto now = std::chrono::steady_clock::now(); now < deadline;
         now = std::chrono::steady_clock::now()) {
        // In units of 100 ns, negative for a time from now; rounded up.
        const auto left =
            std::chrono::ceil<std::chrono::duration<long long, std::ratio<1, 10000000>>>(deadline -
                                                                                         now);
        LARGE_INTEGER due{};
        due.QuadPart = -left.count();
        if (!timer || SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE) == 0) {
            Sleep(1);
            continue;
        }
        WaitForSingleObject(timer.get(), INFINITE);
    }
}

std::optional<std::filesystem::path> settingsFolder() {
    const wchar_t* const appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || !std::filesystem::path(appData).is_absolute()) {
        return std::nullopt;
    }
    return std::filesystem::path(appData) / "Kolumbra";
}

void prepareProgram() {
    // A program of the window system has no console; started from one, with its output not sent
    // elsewhere, it writes into that one.
    const auto missing = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    const bool noOutput = missing(STD_OUTPUT_HANDLE);
    const bool noErrors = missing(STD_ERROR_HANDLE);
    if ((noOutput || noErrors) && AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
        if (noOutput) {
            std::freopen("CONOUT$", "w", stdout);
        }
        if (noErrors) {
            std::freopen("CONOUT$", "w", stderr);
        }
    }
}

}  // namespace kolumbra::os
