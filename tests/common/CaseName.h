#pragma once

#include <gtest/gtest.h>
#include <string>

// Names each case of a parameterised test after its `name` field, so that a case reports
// alone under its own name (Suite/Test/rotate_90): what is not a letter or a digit becomes an
// underscore, as test names allow no more.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9'))
                c = '_';
        return name;
    }
};
