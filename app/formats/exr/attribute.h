#pragma once

// The header attribute in which an OpenEXR file carries an ICC profile: name
// and type name "iccProfile", the whole profile file as its value. The
// library reads and writes it only once the type is registered; before that
// it reads as an opaque attribute that nothing recognises.

#include <ImfAttribute.h>

#include <cstdint>
#include <memory>

class iccProfileAttribute : public Imf::Attribute {
public:
    // An empty attribute: no bytes, size 0.
    iccProfileAttribute() = default;
    // A copy of length bytes.
    iccProfileAttribute(const void* bytes, uint64_t length);
    ~iccProfileAttribute() override;

    const char* typeName() const override;
    Attribute* copy() const override;
    // The bytes as they are; an empty attribute throws Iex::NullExc.
    void writeValueTo(Imf::OStream& os, int version) const override;
    // Reads size bytes. The size comes from the file: it is read in bounded
    // steps, the buffer growing as bytes arrive, so a header that declares
    // gigabytes in a small file costs no more than the file; more than
    // ConversionLimits::kMaxEmbeddedBytes throws Iex::InputExc at once.
    void readValueFrom(Imf::IStream& is, int size, int version) override;
    // other must be an iccProfileAttribute (else Iex::TypeExc).
    void copyValueFrom(const Attribute& other) override;

    const uint8_t* data() const { return data_.get(); }
    uint64_t size() const { return size_; }

private:
    void assign(const void* bytes, uint64_t length);

    std::unique_ptr<uint8_t[]> data_;
    uint64_t size_ = 0;

    friend bool registerIccProfileAttribute();
};

// The factory the library calls for an attribute of type "iccProfile".
Imf::Attribute* createIccProfileAttribute();

// Makes the library know the type "iccProfile", once per process (a second
// call finds it known), and sets the library's own caps on image and tile
// sizes (see limits.h). Before any OpenEXR file is read.
bool registerIccProfileAttribute();
