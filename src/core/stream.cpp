// Profile streams: named files, open C streams, memory blocks and the null
// (counting) stream, all behind the same five operations.
#include "internal.h"

#include <climits>
#include <cstring>
#include <sys/types.h>

namespace cms {

namespace {

// Byte counts in messages are printed with %d; a count that does not fit an
// int is shown as INT_MAX rather than wrapped to a negative number.
int MessageCount(uint64_t bytes)
{
    return bytes > uint64_t(INT_MAX) ? INT_MAX : int(bytes);
}

ProfileStream* NewStreamRecord(EngineContext* context)
{
    auto* stream = static_cast<ProfileStream*>(ContextAllocZeroed(context, sizeof(ProfileStream)));
    if (stream) stream->Context = context;
    return stream;
}

// A stream record whose Stream is a zeroed state block of `stateSize` bytes;
// null, with nothing left allocated, when either allocation fails.
ProfileStream* NewStreamRecordWithState(EngineContext* context, size_t stateSize)
{
    ProfileStream* stream = NewStreamRecord(context);
    if (!stream) return nullptr;
    stream->Stream = ContextAllocZeroed(context, stateSize);
    if (!stream->Stream) {
        ContextFree(context, stream);
        return nullptr;
    }
    return stream;
}

// ---------------------------------------------------------------------------
// File and C-stream kinds

FILE* FileOf(ProfileStream* stream)
{
    return static_cast<FILE*>(stream->Stream);
}

uint32_t FileRead(ProfileStream* stream, void* buffer, uint32_t size, uint32_t count)
{
    // fread() returns 0 for an element size of 0; nothing asked is nothing
    // missing.
    if (size == 0 || count == 0) return count;
    const size_t got = std::fread(buffer, size, count, FileOf(stream));
    if (got != count) {
        ReportError(stream->Context, ErrorCode::FileError,
                    "Read error. Got %d bytes, block should be of %d bytes",
                    MessageCount(uint64_t(got) * size), MessageCount(uint64_t(count) * size));
        return 0;
    }
    return count;
}

bool FileSeek(ProfileStream* stream, uint32_t offset)
{
    if (fseeko(FileOf(stream), off_t(offset), SEEK_SET) != 0) {
        ReportError(stream->Context, ErrorCode::FileError, "Seek error; probably corrupted file");
        return false;
    }
    return true;
}

uint32_t FileTell(ProfileStream* stream)
{
    const off_t position = ftello(FileOf(stream));
    // Positions are 32-bit; one that does not fit would be silently wrong.
    if (position < 0 || uint64_t(position) > UINT32_MAX) {
        ReportError(stream->Context, ErrorCode::FileError, "Tell error; probably corrupted file");
        return 0;
    }
    return uint32_t(position);
}

// UsedSpace is the furthest position reached by writing, as for memory
// streams: bytes rewritten after a seek back (writers that fill in offsets
// afterwards) must not count twice, or a save would see more bytes than it
// laid out.
bool FileWrite(ProfileStream* stream, uint32_t size, const void* data)
{
    if (size == 0) return true;
    FILE* file = FileOf(stream);
    if (std::fwrite(data, size, 1, file) != 1) return false;
    const off_t end = ftello(file);
    if (end < 0 || uint64_t(end) > UINT32_MAX) return false;
    if (uint32_t(end) > stream->UsedSpace) stream->UsedSpace = uint32_t(end);
    return true;
}

bool FileClose(ProfileStream* stream)
{
    // The FILE* is gone whether or not fclose() succeeded, so the record is
    // released either way.
    const bool closed = std::fclose(FileOf(stream)) == 0;
    ContextFree(stream->Context, stream);
    return closed;
}

void SetFileOperations(ProfileStream* stream, FILE* file, uint32_t reportedSize)
{
    stream->Stream = file;
    stream->ReportedSize = reportedSize;
    stream->Read = FileRead;
    stream->Seek = FileSeek;
    stream->Close = FileClose;
    stream->Tell = FileTell;
    stream->Write = FileWrite;
}

// A length beyond what 32 bits can name is reported as the largest size:
// everything a profile can address is readable.
uint32_t ReportedLength(int64_t length)
{
    return uint64_t(length) > UINT32_MAX ? UINT32_MAX : uint32_t(length);
}

// ---------------------------------------------------------------------------
// Memory kind

MemoryStreamBlock* BlockOf(ProfileStream* stream)
{
    return static_cast<MemoryStreamBlock*>(stream->Stream);
}

uint32_t MemoryRead(ProfileStream* stream, void* buffer, uint32_t size, uint32_t count)
{
    MemoryStreamBlock* block = BlockOf(stream);
    const uint64_t length = uint64_t(size) * count;
    const uint64_t available = (block && block->Data) ? block->Size - block->Position : 0;
    if (length > available) {
        ReportError(stream->Context, ErrorCode::ReadFailed,
                    "Read from memory error. Got %d bytes, block should be of %d bytes",
                    MessageCount(available), MessageCount(length));
        return 0;
    }
    if (length > 0) {
        std::memcpy(buffer, block->Data + block->Position, size_t(length));
        block->Position += uint32_t(length);
    }
    return count;
}

bool MemorySeek(ProfileStream* stream, uint32_t offset)
{
    MemoryStreamBlock* block = BlockOf(stream);
    if (!block || offset > block->Size) {
        ReportError(stream->Context, ErrorCode::SeekFailed, "Too few data; probably corrupted profile");
        return false;
    }
    block->Position = offset;
    return true;
}

uint32_t MemoryTell(ProfileStream* stream)
{
    const MemoryStreamBlock* block = BlockOf(stream);
    return block ? block->Position : 0;
}

bool MemoryWrite(ProfileStream* stream, uint32_t size, const void* data)
{
    MemoryStreamBlock* block = BlockOf(stream);
    if (!block || !block->Data) return false;
    // A write past the end is cut to what fits; the caller asked for the
    // size first and is expected to pass a large enough block.
    const uint32_t room = block->Size - block->Position;
    const uint32_t length = size < room ? size : room;
    if (length == 0) return true;
    std::memcpy(block->Data + block->Position, data, length);
    block->Position += length;
    if (block->Position > stream->UsedSpace) stream->UsedSpace = block->Position;
    return true;
}

bool MemoryClose(ProfileStream* stream)
{
    EngineContext* context = stream->Context;
    MemoryStreamBlock* block = BlockOf(stream);
    if (block) {
        if (block->FreeOnClose) ContextFree(context, block->Data);
        ContextFree(context, block);
    }
    ContextFree(context, stream);
    return true;
}

// ---------------------------------------------------------------------------
// Null kind

uint32_t* CounterOf(ProfileStream* stream)
{
    return static_cast<uint32_t*>(stream->Stream);
}

// Moves the position by `length`; a position that would leave the 32-bit
// range is refused rather than wrapped, so a save never lays out offsets
// that are wrong.
bool Advance(uint32_t* position, uint64_t length)
{
    if (*position + length > UINT32_MAX) return false;
    *position += uint32_t(length);
    return true;
}

uint32_t NullRead(ProfileStream* stream, void*, uint32_t size, uint32_t count)
{
    return Advance(CounterOf(stream), uint64_t(size) * count) ? count : 0;
}

bool NullSeek(ProfileStream* stream, uint32_t offset)
{
    *CounterOf(stream) = offset;
    return true;
}

uint32_t NullTell(ProfileStream* stream)
{
    return *CounterOf(stream);
}

bool NullWrite(ProfileStream* stream, uint32_t size, const void*)
{
    uint32_t* position = CounterOf(stream);
    if (!Advance(position, size)) return false;
    if (*position > stream->UsedSpace) stream->UsedSpace = *position;
    return true;
}

bool NullClose(ProfileStream* stream)
{
    ContextFree(stream->Context, stream->Stream);
    ContextFree(stream->Context, stream);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Constructors

ProfileStream* NewFileStream(EngineContext* context, const char* fileName, const char* access)
{
    if (!fileName || !access) return nullptr;

    char direction = 0;
    bool closeOnExec = false;
    for (const char* c = access; *c; ++c) {
        switch (*c) {
        case 'r':
        case 'w':
            if (direction) {
                ReportError(context, ErrorCode::FileError, "Access mode already specified '%c'", *c);
                return nullptr;
            }
            direction = *c;
            break;
        case 'e':
            closeOnExec = true;
            break;
        default:
            ReportError(context, ErrorCode::FileError, "Wrong access mode '%c'", *c);
            return nullptr;
        }
    }
    if (!direction) return nullptr;

    // Binary: profiles are bytes, never text.
    const char mode[4] = {direction, 'b', closeOnExec ? 'e' : '\0', '\0'};

    ProfileStream* stream = NewStreamRecord(context);
    if (!stream) return nullptr;

    FILE* file = std::fopen(fileName, mode);
    uint32_t reportedSize = 0;
    if (direction == 'r') {
        if (!file) {
            ReportError(context, ErrorCode::FileError, "File '%s' not found", fileName);
            ContextFree(context, stream);
            return nullptr;
        }
        const int64_t length = StreamLength(file);
        if (length < 0) {
            ReportError(context, ErrorCode::FileError, "Cannot get size of file '%s'", fileName);
            std::fclose(file);
            ContextFree(context, stream);
            return nullptr;
        }
        reportedSize = ReportedLength(length);
    } else if (!file) {
        ReportError(context, ErrorCode::FileError, "Couldn't create '%s'", fileName);
        ContextFree(context, stream);
        return nullptr;
    }

    SetFileOperations(stream, file, reportedSize);
    const size_t nameLength = strnlen(fileName, MaxPhysicalFileName - 1);
    std::memcpy(stream->PhysicalFile, fileName, nameLength);
    stream->PhysicalFile[nameLength] = 0;
    return stream;
}

ProfileStream* NewStdioStream(EngineContext* context, FILE* file)
{
    if (!file) return nullptr;
    const int64_t length = StreamLength(file);
    if (length < 0) {
        ReportError(context, ErrorCode::FileError, "Cannot get size of stream");
        return nullptr;
    }
    ProfileStream* stream = NewStreamRecord(context);
    if (!stream) return nullptr;
    SetFileOperations(stream, file, ReportedLength(length));
    // Writing continues from where the caller left the stream; positions
    // (and so UsedSpace) are absolute offsets in the file.
    const off_t start = ftello(file);
    stream->UsedSpace = (start > 0 && uint64_t(start) <= UINT32_MAX) ? uint32_t(start) : 0;
    return stream;
}

ProfileStream* NewMemoryStream(EngineContext* context, void* block, uint32_t size,
                               const char* access)
{
    if (!access) return nullptr;
    const char direction = access[0];
    if (direction != 'r' && direction != 'w') {
        ReportError(context, ErrorCode::Unsupported, "Unknown access mode '%c'", direction);
        return nullptr;
    }
    if (direction == 'r' && !block) {
        ReportError(context, ErrorCode::ReadFailed, "Couldn't read profile from NULL pointer");
        return nullptr;
    }

    ProfileStream* stream = NewStreamRecordWithState(context, sizeof(MemoryStreamBlock));
    if (!stream) return nullptr;
    auto* state = static_cast<MemoryStreamBlock*>(stream->Stream);

    if (direction == 'r') {
        // A private copy, so the caller may release its buffer at once. An
        // empty block needs no copy: every read of it fails.
        if (size > 0) {
            state->Data = static_cast<uint8_t*>(ContextDupMemory(context, block, size));
            if (!state->Data) {
                ReportError(context, ErrorCode::ReadFailed, "Couldn't allocate %ld bytes for profile",
                            long(size));
                ContextFree(context, state);
                ContextFree(context, stream);
                return nullptr;
            }
        }
        state->FreeOnClose = true;
        stream->ReportedSize = size;
        state->Size = size;
    } else {
        // Without a block there is nothing to write into: every write fails.
        state->Data = static_cast<uint8_t*>(block);
        state->Size = block ? size : 0;
        state->FreeOnClose = false;
        stream->ReportedSize = 0;
    }
    state->Position = 0;

    stream->Read = MemoryRead;
    stream->Seek = MemorySeek;
    stream->Close = MemoryClose;
    stream->Tell = MemoryTell;
    stream->Write = MemoryWrite;
    return stream;
}

ProfileStream* NewNullStream(EngineContext* context)
{
    ProfileStream* stream = NewStreamRecordWithState(context, sizeof(uint32_t));
    if (!stream) return nullptr;
    stream->Read = NullRead;
    stream->Seek = NullSeek;
    stream->Close = NullClose;
    stream->Tell = NullTell;
    stream->Write = NullWrite;
    return stream;
}

bool CloseProfileStream(ProfileStream* stream)
{
    if (!stream) return false;
    return stream->Close(stream);
}

}  // namespace cms
