// Names table-driven test cases after their `name` field.
#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

struct case_name {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};
