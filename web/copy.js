// Puts `text` on the clipboard; resolves to whether it worked. The Clipboard
// API where the page may use it (a secure page), the older copy command on a
// briefly selected field elsewhere (a forum's plain http site, say).
export async function copyText(text) {
    if (navigator.clipboard && window.isSecureContext) {
        try {
            await navigator.clipboard.writeText(text);
            return true;
        } catch {
            // Refused (no permission, say): try the older way.
        }
    }
    const focused = document.activeElement;
    const field = document.createElement('textarea');
    field.value = text;
    field.setAttribute('readonly', '');
    field.className = 'visually-hidden';
    document.body.append(field);
    field.select();
    let copied = false;
    try {
        copied = document.execCommand('copy');
    } catch {
        copied = false;
    }
    field.remove();
    focused?.focus();
    return copied;
}
