// The 'XYZ ' tag type (also read under its legacy numeric signature): one
// XYZ number of three s15Fixed16 values, held in memory as an XyzColor.
#include "profile/tagtypes/handlers.h"

namespace cms {

namespace {

// One XYZ number whatever the body size claims: the rule asks for a single
// element, and a short stream fails the read.
void* ReadXyz(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t)
{
    *elementCount = 0;
    auto* xyz = static_cast<XyzColor*>(ContextAllocZeroed(self->Context, sizeof(XyzColor)));
    if (!xyz) return nullptr;
    if (!ReadBeXyz(stream, xyz)) {
        ContextFree(self->Context, xyz);
        return nullptr;
    }
    *elementCount = 1;
    return xyz;
}

bool WriteXyz(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    return WriteBeXyz(stream, static_cast<const XyzColor*>(object));
}

void* DuplicateXyz(TagTypeOps* self, const void* object, uint32_t)
{
    return ContextDupMemory(self->Context, object, sizeof(XyzColor));
}

void FreeXyz(TagTypeOps* self, void* object)
{
    ContextFree(self->Context, object);
}

}  // namespace

const TagTypeHandlers XyzTypeHandlers = {ReadXyz, WriteXyz, DuplicateXyz, FreeXyz};

}  // namespace cms
