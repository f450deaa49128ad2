// Identifiers shared by the resource script and the code that loads its resources. The resource
// compiler reads this file too, so it holds plain preprocessor definitions only.
#ifndef STAMPDESK_RESOURCE_IDS_H
#define STAMPDESK_RESOURCE_IDS_H

#define STAMPDESK_ICON_ID 101

#endif
