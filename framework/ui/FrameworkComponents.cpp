#include "framework/ui/FrameworkComponents.h"

#include "framework/ui/PointerSerializers.h"
#include "framework/ui/SearchInputField.h"
#include "framework/windows/WindowClassSerializers.h"
#include "platform/assets/ComponentFields.h"
#include "platform/ui/UiSerializers.h"

namespace framework {

void RegisterFrameworkComponents() {
    engine::RegisterUiComponents();
    RegisterWindowClasses();
    RegisterPointerComponents();
    RegisterFields(engine::ComponentRegistry::Instance(), engine::ComponentFields<SearchInputField::DropdownItem>());
}

}  // namespace framework
