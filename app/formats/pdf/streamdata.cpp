#include "formats/pdf/streamdata.h"

#include <qpdf/Pipeline.hh>

#include <algorithm>

namespace pdf {

namespace {

// Keeps the first limit bytes written to it and counts the rest.
class BoundedSink : public Pipeline {
public:
    BoundedSink(std::string& out, uint64_t limit)
        : Pipeline("bounded decoded data", nullptr), out_(out), limit_(limit)
    {
    }

    void write(unsigned char const* data, size_t length) override
    {
        const uint64_t room = limit_ - out_.size();
        out_.append(reinterpret_cast<const char*>(data), size_t(std::min<uint64_t>(room, length)));
    }
    void finish() override {}

    bool full() const { return out_.size() == limit_; }

private:
    std::string& out_;
    uint64_t limit_;
};

}  // namespace

bool readDecoded(QPDFObjectHandle stream, uint64_t limit, std::string& out)
{
    out.clear();
    if (!stream.isStream())
        return false;
    BoundedSink sink(out, limit);
    bool filtered = false;
    const bool ok = stream.pipeStreamData(&sink, &filtered, 0, qpdf_dl_all, true, false);
    // Without filtering the raw data went through: a filter qpdf lacks.
    return filtered && (ok || sink.full());
}

}  // namespace pdf
