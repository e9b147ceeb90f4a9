// The editor's stored CAD drawing, shared with the models that read it: a change is made in place
// while nobody else reads the form, and on a copy of its own while someone does.
#include "primer_measure/document/cad_stored_form.h"

#include <gtest/gtest.h>

namespace {

using quillmark::primer::CadStoredForm;
using Json = nlohmann::ordered_json;

TEST(CadStoredForm, AChangeCopiesTheFormOnlyWhileAReaderHoldsIt) {
    CadStoredForm form = Json{{"source", Json{{"OBJECTS", Json::array({Json{{"handle", "1A"}}})}}},
                              {"deletedHandles", Json::array()}};
    ASSERT_TRUE(form.has_value());
    const Json* alone = &*form;
    form.edit()["deletedHandles"].push_back("1A");
    EXPECT_EQ(&*form, alone) << "nobody else reads it: changed in place";

    const std::shared_ptr<const Json> reader = form.shared();
    EXPECT_EQ(reader.get(), alone);
    form.edit()["deletedHandles"].push_back("2B");
    EXPECT_NE(&*form, alone) << "a reader holds it: changed on a copy";
    EXPECT_EQ((*reader)["deletedHandles"], Json::array({"1A"}));
    EXPECT_EQ((*form)["deletedHandles"], Json::array({"1A", "2B"}));
    EXPECT_EQ((*form)["source"], (*reader)["source"]);

    // A copy of the holder is another reader: changing one leaves the other as it was.
    CadStoredForm other = form;
    other.edit()["source"] = Json::object();
    EXPECT_EQ((*form)["source"], (*reader)["source"]);
    EXPECT_EQ((*other)["source"], Json::object());

    EXPECT_EQ(form.copy(), std::optional<Json>(*form));
    form.reset();
    EXPECT_FALSE(form);
    EXPECT_EQ(form.shared(), nullptr);
    EXPECT_EQ(form.copy(), std::nullopt);
    form = Json::object();
    EXPECT_TRUE(form);
    form = std::nullopt;
    EXPECT_FALSE(form.has_value());
}

}  // namespace
