// What a response tells the page, as JSON: the change records of the widget tree as
// operations, and what changed for the whole page.
//
//   {"n":7,"seq":3,"updates":true,"title":"..","theme":[[href,media]],"css":[[href,media]],"require":[[url,symbol]],
//    "before":[js],"ops":[[op,id,...]],"after":[js],"ipath":"/p","redirect":"url","quit":true}
//
// Members other than n are present only when they have something to say. The operations:
//   ["text",id,text] ["html",id,markup] ["attr",id,name,value] ["rmattr",id,name]
//   ["class",id,name] ["rmclass",id,name] ["style",id,property,value]
//   ["show",id,animation] ["hide",id,animation] ["insert",id,index,html] ["remove",id]
//   ["replace",id,html] ["listen",id,event,signal] ["unlisten",id,event,signal]
//   ["focus",id] ["blur",id] ["js",id,script]
#pragma once

#include <string>
#include <vector>

#include "../dom/DomChange.h"
#include "ApplicationState.h"

namespace Wt::web {

/// Appends the changes as a JSON array of operations.
void appendOperations(std::string& out, const std::vector<dom::DomChange>& changes);

/// Appends ,"name":value members for what the application has pending, and marks it sent.
/// inPage: the page's head already has the title, style sheets and scripts.
void appendApplicationMembers(std::string& out, ApplicationState& state,
                              const std::string& entryPath, bool inPage);

}  // namespace Wt::web
