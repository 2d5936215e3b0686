// Test support: the WhatsApp request body that sending a one-time code must produce, written
// out in full and in key order, independent of the code that builds it.
export function expectedCodeMessage(to: string, code: string) {
  return {
    messaging_product: 'whatsapp',
    recipient_type: 'individual',
    to,
    type: 'template',
    category: 'UTILITY',
    template: {
      name: 'crm_authentication',
      language: { code: 'en_US' },
      components: [
        { type: 'body', parameters: [{ type: 'text', text: code }] },
        { type: 'button', sub_type: 'url', index: 0, parameters: [{ type: 'text', text: code }] },
      ],
    },
  };
}
