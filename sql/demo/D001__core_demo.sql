-- Demo installation: companies, configuration, users with and without restrictions.

SELECT set_config('kavro.demo_password', :'demo_password', false);

DO $$
DECLARE
    v_user text;
    v_pwd  text := current_setting('kavro.demo_password', true);
BEGIN
    FOREACH v_user IN ARRAY ARRAY['ana', 'bruno', 'carla', 'diego'] LOOP
        IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_user) THEN
            EXECUTE format('CREATE ROLE %I LOGIN', v_user);
        END IF;
        IF coalesce(v_pwd, '') <> '' THEN
            EXECUTE format('ALTER ROLE %I PASSWORD %L', v_user, v_pwd);
        END IF;
        EXECUTE format('GRANT kavro_user TO %I', v_user);
    END LOOP;
    EXECUTE 'GRANT kavro_admin TO ana';
END
$$;

INSERT INTO kavro.config_kavro (ativa_cad_produto_suprimento, obrigatorio_ncm, validar_ean_produto,
    produto_principal_tab_preco, utiliza_grupo_contas, plano_contas_unificado, utiliza_credito_presumido,
    utiliza_icms_st_antecipado, utiliza_fundersul, codigo_pais_empresa, url_base_webservice_fiscal)
SELECT 1, 1, 1, 0, 1, 0, 0, 0, 0, 1058, NULL
WHERE NOT EXISTS (SELECT 1 FROM kavro.config_kavro);

INSERT INTO kavro_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, ramo_atividade, uf) VALUES
 (1, 'Frigorífico Vale do Taquari Ltda', 'Frigo Taquari', '12345678000190', 'FRIG', 'RS'),
 (2, 'Cerealista Planalto Comércio de Grãos S.A.', 'Cereais Planalto', '98765432000110', 'COM', 'PR')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (1, 1), (2, 2)
ON CONFLICT DO NOTHING;

INSERT INTO kavro.usuario_empresa (usuario, codigo_empresa) VALUES
 ('bruno', 1), ('carla', 1), ('carla', 2), ('diego', 2)
ON CONFLICT DO NOTHING;

-- ana: administrator, no restrictions; bruno: looks only; carla: changes but neither adds nor deletes.
INSERT INTO kavro.usuario_restricao (usuario, no_insert, no_update, no_delete) VALUES
 ('ana', 0, 0, 0), ('bruno', 1, 1, 1), ('carla', 1, 0, 1), ('diego', 0, 0, 0)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, diferimento, codigo_tipo_tributacao) VALUES
 ('000', 'Tributada integralmente', 0, 1),
 ('020', 'Com redução de base de cálculo', 0, 1),
 ('040', 'Isenta', 0, 2),
 ('051', 'Diferimento', 1, 1),
 ('060', 'ICMS cobrado anteriormente por substituição tributária', 0, 3),
 ('090', 'Outras', 0, 1)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa) VALUES
 (1, 'Venda mercado interno', 1), (2, 'Exportação', 1), (3, 'Bonificação (descontinuada)', 0)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_ven.layout_exp (id_layout_exp, descricao, ativo) VALUES
 (1, 'Padrão China', 1), (2, 'Padrão União Europeia (antigo)', 0)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_ven.entidade (id_entidade, nome, cnpj_cpf, ativa) VALUES
 (1, 'Embalagens Sul Ltda', '11222333000144', 1),
 (2, 'Transportadora Rota Gaúcha Ltda', '22333444000155', 1),
 (3, 'Distribuidora Antiga Ltda', '33444555000166', 0)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, classificacao, tipo_classificacao, codigo_conta_contabil_pai, ativa) VALUES
 (1, 1, '1', 'ATIVO', '1', 'S', NULL, 1),
 (2, 1, '11', 'ATIVO CIRCULANTE', '1.1', 'S', 1, 1),
 (3, 1, '1104', 'ESTOQUES', '1.1.04', 'S', 2, 1),
 (4, 1, '110401', 'Estoque de matérias-primas', '1.1.04.01', 'A', 3, 1),
 (5, 1, '110402', 'Estoque de materiais de consumo', '1.1.04.02', 'A', 3, 1),
 (6, 1, '110403', 'Estoque de embalagens', '1.1.04.03', 'A', 3, 1),
 (7, 2, '110401', 'Estoque de grãos', '1.1.04.01', 'A', NULL, 1)
ON CONFLICT DO NOTHING;
