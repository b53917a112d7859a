#pragma once

#include "core/document/Document.h"
#include "core/import/Ripper.h"

#include <string>
#include <vector>

namespace TestSupport {

// The folder stack a DocumentRipper rips on, made before the ripper that refers to it.
struct OwnFolderStack
{
    std::vector<std::string> ownFolderStack;
};

// A ripper into a document as zendrel-cli makes one: on a folder stack of its own, each link it
// appends marking the document modified.
class DocumentRipper : private OwnFolderStack, public Ripper
{
public:
    explicit DocumentRipper(Document& doc)
        : Ripper(doc.db(), ownFolderStack, [&doc](Link&) { doc.SetModified(true); })
    {
    }
};

} // namespace TestSupport
