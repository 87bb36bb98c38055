#pragma once

#include <QString>

#include <memory>

class QApplication;

namespace Orvane::UI {

// The one name the desktop matches the program by: the desktop file's, the Wayland app id, the X11
// class, the notifications' desktop entry and the icon's.
QString ApplicationId();

// The program's QApplication: made from the command line (Qt takes its own options from it), with
// the program's name, desktop file, icon and pictures.
class ProgramApplication
{
public:
    ProgramApplication(int argc, const char* const argv[]);
    ~ProgramApplication();
    ProgramApplication(const ProgramApplication&) = delete;
    ProgramApplication& operator=(const ProgramApplication&) = delete;

    QApplication& Get() const;

private:
    struct Pimpl;
    std::unique_ptr<Pimpl> m_pimpl;
};

} // namespace Orvane::UI
