/*
 * Keeps the failure text in an array inside the exception, so copying one allocates nothing for
 * the text, and closes the held C file at most once, because close() forgets the pointer.
 */
#include "formats/pdf/exception.h"

#include <QByteArray>

#include <cstring>

namespace pdf {

Exception::Exception(const QString& message, int code) : code_(code)
{
    const QByteArray utf8 = message.toUtf8();
    qsizetype size = std::min<qsizetype>(utf8.size(), qsizetype(sizeof(message_) - 1));
    // Back up over continuation bytes so that no character is cut in two.
    if (size < utf8.size()) {
        // Continuation bytes look like 10xxxxxx: when a three-byte character starts at byte 1021,
        // size steps back from 1023 to 1021 and the character is dropped whole.
        while (size > 0 && (uint8_t(utf8[size]) & 0xC0) == 0x80)
            --size;
    }
    std::memcpy(message_, utf8.constData(), size_t(size));
    message_[size] = '\0';
}

Exception::Exception(const Exception& other) : std::exception(other), code_(other.code_)
{
    std::memcpy(message_, other.message_, sizeof(message_));
}

Exception& Exception::operator=(const Exception& other)
{
    code_ = other.code_;
    std::memcpy(message_, other.message_, sizeof(message_));
    return *this;
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    return message_;
}

ScopedFile::~ScopedFile()
{
    close();
}

void ScopedFile::close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

}  // namespace pdf
