#ifndef BOUNDEDMEMORYMANAGER_H
#define BOUNDEDMEMORYMANAGER_H

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>

// The memory of one parse: the library's own memory manager, except that a single
// block larger than a set size is refused, as if memory had run out. Some entity
// expansions happen where the library asks no one (parameter entities, while the
// document type is read); each of them builds its text in one growing block, so a
// limit on one block stops them long before they take all memory. No legitimate
// block of a parse comes near the limit, which is set from the document's size.
class BoundedMemoryManager : public xercesc::MemoryManager
{
public:
    explicit BoundedMemoryManager(xercesc::MemoryManager *memory);
    ~BoundedMemoryManager() override;

    // 0: no limit.
    void setBlockLimit(std::size_t bytes) { m_blockLimit = bytes; }
    bool refusedBlock() const { return m_refusedBlock; }

    xercesc::MemoryManager *getExceptionMemoryManager() override;
    void *allocate(XMLSize_t size) override;
    void deallocate(void *p) override;

private:
    xercesc::MemoryManager *m_memory;
    std::size_t m_blockLimit = 0;
    bool m_refusedBlock = false;
};

#endif // BOUNDEDMEMORYMANAGER_H
