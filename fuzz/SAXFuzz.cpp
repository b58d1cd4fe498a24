// XML through the SAX parser that the editor-file and map readers use.

#include "kite/core/data/KTSAXDelegator.h"
#include "kite/core/data/KTSAXParser.h"

#include <cstddef>
#include <cstdint>

using namespace kite;

namespace {

// Touches everything an event hands over, as a reader would.
class ReadingDelegator : public KTSAXDelegator
{
public:
    void startElement(void*, const char* name, const char** atts) override
    {
        m_sum += name[0];
        for (; *atts != nullptr; atts += 2)
            m_sum += atts[0][0] + atts[1][0];
    }
    void endElement(void*, const char* name) override { m_sum += name[0]; }
    void textHandler(void*, const char* s, int len) override
    {
        for (int i = 0; i < len; ++i)
            m_sum += s[i];
    }

private:
    unsigned m_sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ReadingDelegator delegator;
    KTSAXParser parser;
    parser.init();
    parser.setDelegator(&delegator);
    parser.parse(reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
    return 0;
}
