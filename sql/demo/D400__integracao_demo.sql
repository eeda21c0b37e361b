-- Demo installation: the webhooks of materials, families and groups go to the local receiver
-- (build/supplies-webhook-receiver, listening on 127.0.0.1:8765). Its login uses the demo password.

SELECT set_config('kavro.demo_password', :'demo_password', false);

INSERT INTO kavro_mat.integracao_api (nome, url, usuario, senha)
SELECT 'TavrolinWebhooks', 'http://127.0.0.1:8765/webhooks/', 'tavrolin',
       nullif(current_setting('kavro.demo_password', true), '')
WHERE NOT EXISTS (SELECT 1 FROM kavro_mat.integracao_api WHERE upper(nome) = 'TAVROLINWEBHOOKS');

INSERT INTO kavro_mat.integracao_recurso (id_integracao_api, nome_recurso, stored_procedure, frequencia, resolve_automatico)
SELECT a.id_integracao_api, r.nome, r.servico, 0, 0
FROM kavro_mat.integracao_api a
CROSS JOIN (VALUES ('Produtos', 'produtos'), ('Familia', 'familias'), ('Grupos', 'grupos')) AS r (nome, servico)
WHERE upper(a.nome) = 'TAVROLINWEBHOOKS'
AND NOT EXISTS (SELECT 1 FROM kavro_mat.integracao_recurso x
                WHERE x.id_integracao_api = a.id_integracao_api AND upper(x.nome_recurso) = upper(r.nome));
