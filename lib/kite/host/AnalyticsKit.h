#pragma once
// Stands in for the analytics kits (events, page views and crash reports;
// players, payments and virtual currency): each call is kept in a call log
// that tests read, with its operation name, its texts and its numbers.
// Nothing is sent anywhere. Main thread only.

#include <map>
#include <string>
#include <vector>

namespace kite {

class AnalyticsKit
{
public:
    struct Call
    {
        std::string operation;
        std::map<std::string, std::string> texts;
        std::map<std::string, double> numbers;
    };

    static AnalyticsKit& sharedInstance();

    /// Records one call.
    void record(Call call) { m_calls.push_back(std::move(call)); }
    const std::vector<Call>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    AnalyticsKit() = default;

    std::vector<Call> m_calls;
};

} // namespace kite
