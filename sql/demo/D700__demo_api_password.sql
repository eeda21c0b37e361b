-- The demo API user has a password of its own, from KAVRO_DEMO_API_PASSWORD: never one of the
-- demo logins' (the API settings are readable by every login).
SELECT set_config('kavro.demo_api_password', :'demo_api_password', false);

UPDATE kavro_mat.integracao_api
   SET senha = nullif(current_setting('kavro.demo_api_password', true), '')
 WHERE upper(nome) = 'TAVROLINWEBHOOKS' AND usuario = 'tavrolin';
