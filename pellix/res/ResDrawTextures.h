#pragma once
// Points the resource classes' texture hooks at the draw layer: slots,
// uploads, the upload channel order, and PVRTC pages decoded in software
// when the graphics library cannot take them. Call after the draw layer's
// upload order is set (DrawSetUploadBGRA) and DrawInit.

void ResInstallDrawTextureHooks();
