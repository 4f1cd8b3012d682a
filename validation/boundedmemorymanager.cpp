/*
 * Forwards allocations and releases to the wrapped manager, but refuses any single block over the
 * set limit by throwing the library's out-of-memory exception and remembering the refusal.
 */
#include "boundedmemorymanager.h"

#include <xercesc/util/OutOfMemoryException.hpp>

BoundedMemoryManager::BoundedMemoryManager(xercesc::MemoryManager *memory)
    : m_memory(memory)
{
}

BoundedMemoryManager::~BoundedMemoryManager() = default;

xercesc::MemoryManager *BoundedMemoryManager::getExceptionMemoryManager()
{
    return m_memory->getExceptionMemoryManager();
}

void *BoundedMemoryManager::allocate(XMLSize_t size)
{
    // With a limit of 4096, a 4097-byte request throws while 4096 passes; 0 means no limit.
    if (m_blockLimit != 0 && size > m_blockLimit) {
        m_refusedBlock = true;
        throw xercesc::OutOfMemoryException();
    }
    return m_memory->allocate(size);
}

void BoundedMemoryManager::deallocate(void *p)
{
    m_memory->deallocate(p);
}
