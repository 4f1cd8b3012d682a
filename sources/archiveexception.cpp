/*
 * The message goes unchanged to std::runtime_error, which returns it from what().
 */
#include "archiveexception.h"

ArchiveException::ArchiveException(const std::string &message)
    : std::runtime_error(message)
{
}
