<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>BasicInfoPane</name>
    <message>
        <source>Where:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tags:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accessed:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ButtonBarController</name>
    <message>
        <source>The item shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save and Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DateAdjusterSheet</name>
    <message>
        <source>Adjust Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjusted:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust by</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Years</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Months</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This date cannot be set on this system.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DatePickerSheet</name>
    <message>
        <source>Set Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This date cannot be set on this system.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DropKeyBindingSheet</name>
    <message>
        <source>Record Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hold the keys for this action, then choose Save.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileInfoWindow</name>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finder Attributes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ownership and Permissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Attribute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reveal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the item in the file manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the file manager&apos;s properties of the item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy To…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the item to a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move To…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the item to a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the item to the Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename all the window&apos;s items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Items of the Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Long Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fork Sizes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accessed Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HFS Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parent Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HFS Parent Path</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FindWindow</name>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search in:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Local Disks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Startup Disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find items whose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contains all of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>contains any of these words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>doesn&apos;t contain any of these words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>starts with any of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>doesn&apos;t start with any of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ends with any of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>doesn&apos;t end with any of</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is equal to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is not equal to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>matches pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>doesn&apos;t match pattern</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>has length at least</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One term per line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case-sensitive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Earlier name searches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is not</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Visibility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is invisible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is visible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search inside packages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is a package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is not a package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show results in:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a new list window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the front list window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>info windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop after:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10 matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50 matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100 matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>500 matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1000 matches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FinderAttributesController</name>
    <message>
        <source>Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creator:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy From…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take the type or creator code of another file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data fork:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resource fork:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last backup:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Backup Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comments:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stationery pad</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FlagAttributesController</name>
    <message>
        <source>Hide extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invisible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom icon</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListWindow</name>
    <message>
        <source>List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop files and folders here, or add them with Add Items…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Modified:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Items…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add files and folders to the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Contents…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add the contents of folders to the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the selected rows from the list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the selected items to the Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the selected items in info windows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the selected items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy To…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the selected items to a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move To…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the selected items to a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename, change case, clear codes or copy names of the selected items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the selected items by a rule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename in Place</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPPER CASE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lower case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Type Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Creator Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Manager Properties…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove from List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Localizable</name>
    <message>
        <source>Unrecognized File Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syntax error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown backslash escape</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Unicode property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported construct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unbalanced parentheses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Malformed {min,max} repetition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In {min,max}, max is less than min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference to a group that does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown match flag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Look-behind without a bounded length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing ] after a set of characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Character range out of order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pattern too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid group name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at the end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at character %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown File Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 byte used)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 bytes used)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matches Found:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pattern is not valid:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Has length at least %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Does not contain any of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contains %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contains all of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contains any of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Does not start with any of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starts with any of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starts with %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Does not end with any of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ends with any of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ends with %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is not equal to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is equal to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Does not match pattern &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matches pattern &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (case-sensitive)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is stationery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is an alias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is not stationery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is not an alias</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Is not a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy from Other Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Date…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adjust Date…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Access Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown File Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Created Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy from Modified Date (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy from Creation Date (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculating...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data fork: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>resource fork: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No resource fork</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creation Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Modified Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Accessed Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Backup Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Type from Another File…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Creator from Another File…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy Type and Creator from Another File…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Backup Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;no version information available&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes Not Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The changes to “%1” could not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The owner and group cannot be changed on this system.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The permissions are shown, not changed, here.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calculating size...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Contents</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items could not be moved to the Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name is not valid text and is left as it is</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some names could not be changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name change failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date Created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No items to rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to calculate new name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to rename file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items could not be renamed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items to rename: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another item in this folder gets the same name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An item with this name is already in the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 item left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 items left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Emptying the Trash: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Empty Trash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove the items in the Trash permanently?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You cannot undo this action.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trash Can is already empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items were left in the Trash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file manager is available on the session bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no session bus to reach a file manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The name cannot be used in the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items could not be copied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items could not be moved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At least one of the items copied would be copying over itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can skip those items and continue copying the rest, or cancel copying all items.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continue Copying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No items needed to be moved to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The information of some items could not be shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Manager Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No application is set to open it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items could not be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; its folder was opened instead</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items could not be shown in the file manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 and %2 have the same keys (%3); holding them chooses %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enclosing folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” cannot be listed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is not a full path; it begins with “/”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no item at “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is not a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open List...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Application Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Caches</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Contextual Menu Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fonts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preference Panes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trash Folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Crash Reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add Items to List…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Remove from List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Places</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get &amp;Info…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Manager P&amp;roperties…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Preferences…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Empty Trash…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Relaunch File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit File Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F&amp;ind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Clean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open files and folders with Tarnwell to inspect what the file system records about them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to save preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(incomplete: some items could not be counted)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This item has been moved, renamed or deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This item cannot be read: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The size of “%1” is copied once it has been measured.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 byte)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Items selected: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for %1 items (%2 files and %3 folders)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finder information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>resource fork</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tags</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finder comment</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>changed while it was being moved and stays in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>copied without its %1, which the destination cannot hold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>was moved, but could not be removed from %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items were copied without all they carry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some items stayed where they were</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PermissionsPane</name>
    <message>
        <source>Owner:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Access</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read &amp; Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Everyone:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreferencesController</name>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop Keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>At startup:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do nothing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a new list window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the find window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default drop action:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in a list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keys held while items are opened with Tarnwell:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask me each time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get info:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group info:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View in list:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make alias:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find similar:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the full debug log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Takes effect the next time Tarnwell starts.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RenameConfirmationDialog</name>
    <message>
        <source>Confirm Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Remaining</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Rename Items</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace with</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change the</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>first match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>last match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>every match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>anywhere in the name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at the beginning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at the end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each character to find is replaced by the character at the same position in the replacement; both need the same number of characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add prefix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No prefix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add suffix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No suffix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Suffix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shorten names to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lower case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UPPER CASE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case sensitive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep extensions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintain case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Execute</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchProgressSheet</name>
    <message>
        <source>Searching</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matches Found: 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Results</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
