#ifndef ARCHIVEEXCEPTION_H
#define ARCHIVEEXCEPTION_H

#include <stdexcept>
#include <string>

// The one exception of the archive unpacking: an archive that cannot be
// opened, tested or extracted. what() carries the archive library's own text
// (or the integrity check's), meant for the diagnostics stream only.
class ArchiveException : public std::runtime_error
{
public:
    explicit ArchiveException(const std::string &message);
};

#endif // ARCHIVEEXCEPTION_H
