// Sends one-time codes as WhatsApp template messages through the Cloud API. No failure leaves
// this module as an error: a failed send is handed back as a value.
import { appSettings } from '@/lib/settings';
import { joinUrl, postJson } from '@/cloud/json-post';
import { errorText } from '@/lib/error-text';

export const CODE_TEMPLATE_NAME = 'crm_authentication';
export const TEMPLATE_LANGUAGE = 'en_US';
/** Calling code put in front of every stored phone number. */
export const RECIPIENT_COUNTRY_CODE = '91';
export const MISSING_PHONE_MESSAGE = 'No phone number to send the message to';

export interface TextParameter {
  type: 'text';
  text: string;
}

export interface MessageTemplate {
  name: string;
  language: { code: string };
  components: [
    { type: 'body'; parameters: TextParameter[] },
    { type: 'button'; sub_type: 'url'; index: number; parameters: TextParameter[] },
  ];
}

/** A 2xx answer of the Cloud API. */
export interface WhatsAppAnswer {
  status: number;
  data: unknown;
}

/** A send that failed; its message never holds the access token. */
export class WhatsAppSendError extends Error {
  constructor(
    message: string,
    readonly status?: number,
  ) {
    super(message);
    this.name = 'WhatsAppSendError';
  }
}

function messagesUrl(baseUrl: string, phoneNumberId: string): string {
  return joinUrl(baseUrl, `/v15.0/${encodeURIComponent(phoneNumberId)}/messages`);
}

function withoutSecret(text: string, secret: string): string {
  return secret ? text.split(secret).join('[hidden]') : text;
}

async function answerData(response: Response): Promise<unknown> {
  try {
    return await response.json();
  } catch {
    return null;
  }
}

/**
 * POSTs the template message to "91" + phoneNo. Resolves with the answer when its status is
 * 200..299, otherwise with a WhatsAppSendError; never rejects.
 */
export async function sendWhatsApp(
  phoneNo: string,
  template: MessageTemplate,
): Promise<WhatsAppAnswer | WhatsAppSendError> {
  let token = '';
  try {
    if (!phoneNo) return new WhatsAppSendError(MISSING_PHONE_MESSAGE);
    const settings = appSettings();
    token = settings.whatsappAccessToken;
    const body = {
      messaging_product: 'whatsapp',
      recipient_type: 'individual',
      to: RECIPIENT_COUNTRY_CODE + phoneNo,
      type: 'template',
      category: 'UTILITY',
      template,
    };
    const response = await postJson(
      messagesUrl(settings.whatsappBaseUrl, settings.whatsappPhoneNumberId),
      body,
      {
        Authorization: `Bearer ${token}`,
      },
    );
    if (response.status < 200 || response.status > 299) {
      return new WhatsAppSendError(
        `WhatsApp refused the message (HTTP status ${response.status})`,
        response.status,
      );
    }
    return { status: response.status, data: await answerData(response) };
  } catch (error) {
    const reason = errorText(error);
    return new WhatsAppSendError(
      withoutSecret(`WhatsApp message could not be sent: ${reason}`, token),
    );
  }
}

/** Builds the template from its name and parameters and sends it; returns what sendWhatsApp returns. */
export function sendTemplate(
  phoneNo: string,
  name: string,
  bodyParameters: TextParameter[],
  buttonParameters: TextParameter[],
): Promise<WhatsAppAnswer | WhatsAppSendError> {
  return sendWhatsApp(phoneNo, {
    name,
    language: { code: TEMPLATE_LANGUAGE },
    components: [
      { type: 'body', parameters: bodyParameters },
      { type: 'button', sub_type: 'url', index: 0, parameters: buttonParameters },
    ],
  });
}

function codeParameters(code: string): TextParameter[] {
  return [{ type: 'text', text: code }];
}

/** Sends the one-time code to the phone. The outcome is not reported. */
export async function sendCode(phoneNo: string, code: string): Promise<void> {
  await sendTemplate(phoneNo, CODE_TEMPLATE_NAME, codeParameters(code), codeParameters(code));
}
