#pragma once

#include <optional>
#include <tuple>
#include <utility>

// The result of a computation that depends only on the given inputs, kept with those inputs:
// asked again with equal inputs it returns the kept result instead of computing it anew.
template <class Result, class... Inputs>
class LastResult
{
public:
    template <class Compute>
    const Result& get(Compute&& compute, const Inputs&... inputs)
    {
        if (!inputs_ || *inputs_ != std::tie(inputs...))
        {
            result_ = std::forward<Compute>(compute)();
            inputs_.emplace(inputs...);
        }
        return result_;
    }

    void clear()
    {
        inputs_.reset();
        result_ = Result();
    }

private:
    std::optional<std::tuple<Inputs...>> inputs_;
    Result result_{};
};
