// The two text channels of the Windows host, standing in for the console and
// standard output of a program started from a prompt. A program built for
// the window subsystem gets no console of its own: each channel writes its
// bytes, unchanged, to the standard handle it was given when that was
// redirected (a file, a pipe), else to the console of the prompt it was
// started from (AttachConsole), else holds them for a message box.
#include "hosts/win32/win32_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

#include "platform/host.h"

namespace {

enum class channel_state { unresolved, handle, message_box };

struct channel {
    DWORD which; // STD_ERROR_HANDLE or STD_OUTPUT_HANDLE
    channel_state state;
    HANDLE handle;
};

channel console_channel{STD_ERROR_HANDLE, channel_state::unresolved, nullptr};
channel output_channel{STD_OUTPUT_HANDLE, channel_state::unresolved, nullptr};

// The console of the process that started us, opened once for both channels.
bool console_tried = false;
HANDLE console_output = INVALID_HANDLE_VALUE;

// What the message box will say: both channels' text in the order written.
// Fixed in size, so writing never allocates; the program's texts are a few
// hundred bytes.
constexpr size_t HELD_CAPACITY = 8192;
char held[HELD_CAPACITY];
size_t held_length = 0;
wchar_t held_wide[HELD_CAPACITY + 1];

bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

HANDLE parent_console()
{
    if (!console_tried) {
        console_tried = true;
        if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED) {
            // ERROR_ACCESS_DENIED: attached to a console already.
            console_output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
        }
    }
    return console_output;
}

void resolve(channel& out)
{
    HANDLE given = GetStdHandle(out.which);
    if (usable(given)) {
        out.handle = given;
        out.state = channel_state::handle;
        return;
    }
    HANDLE console = parent_console();
    if (console != INVALID_HANDLE_VALUE) {
        out.handle = console;
        out.state = channel_state::handle;
        return;
    }
    out.state = channel_state::message_box;
}

void hold(const char* bytes, size_t count)
{
    size_t room = HELD_CAPACITY - held_length;
    size_t taken = count < room ? count : room;
    std::memcpy(held + held_length, bytes, taken);
    held_length += taken;
}

void write_channel(channel& out, const char* bytes, size_t count)
{
    if (out.state == channel_state::unresolved) {
        resolve(out);
    }
    if (out.state == channel_state::message_box) {
        hold(bytes, count);
        return;
    }
    while (count > 0) {
        DWORD chunk = count > 0x40000000U ? 0x40000000U : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!WriteFile(out.handle, bytes, chunk, &written, nullptr) || written == 0) {
            return; // nowhere to report a broken channel; the text is lost
        }
        bytes += written;
        count -= written;
    }
}

} // namespace

void host_console_write(const char* bytes, size_t count)
{
    write_channel(console_channel, bytes, count);
}

void host_stdout_write(const char* bytes, size_t count)
{
    write_channel(output_channel, bytes, count);
}

void show_held_text(int status)
{
    if (held_length == 0) {
        return;
    }
    // The texts are the PC's own characters: code page 437, as a DOS
    // console would have shown them.
    int length = MultiByteToWideChar(437, 0, held, static_cast<int>(held_length), held_wide,
                                     static_cast<int>(HELD_CAPACITY));
    if (length <= 0) {
        length = MultiByteToWideChar(CP_ACP, 0, held, static_cast<int>(held_length), held_wide,
                                     static_cast<int>(HELD_CAPACITY));
    }
    held_wide[length > 0 ? length : 0] = L'\0';
    held_length = 0;
    UINT icon = status <= 1 ? MB_ICONINFORMATION : MB_ICONERROR;
    MessageBoxW(nullptr, held_wide, L"minehunt", MB_OK | icon | MB_SETFOREGROUND);
}
