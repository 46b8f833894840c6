#pragma once
// The update-file upload of the update-settings form: the file chosen in the dialog, a ticket
// from the service's upload channel, then the chunk loop on a worker whose codes drive the
// form's progress bar and its file label. The loading layer is shown from the ticket request to
// the end of the loop, and always closes.

namespace kd {

class FormWindow;

// The form's "upload" button.
void uploadVersionFile(FormWindow& updateForm);
// The form closed: a running chunk loop stops before its next request.
void stopVersionUpload();

}  // namespace kd
