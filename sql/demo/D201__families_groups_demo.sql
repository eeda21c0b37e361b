-- Demo installation: families, groups, their suppliers and the users' grants.
--   ana   administrator: every group.
--   bruno looks at the plant's raw materials and finished cuts; may requisition maintenance parts
--         but does not maintain them.
--   carla maintains packaging, cleaning, protective equipment, maintenance parts and services.
--   diego (the grain company) maintains grains, cleaning and services.

INSERT INTO kavro_mat.familia (codigo_familia, nome, codigo_identificacao, codigo_almoxarifado, codigo_unidade_medida,
    codigo_marca, lead_time, forma_compra, classificacao_xyz, aplicacao_direta, id_tipo_item_efd, sequencial_linha,
    sequencial_grupo_icms, especie_volume, imprime_inventario, lote_validade_compra, tipo_produto, utiliza_produto,
    metodo_conversao_unidade, obrigatorio_controle_cota, permite_estoque_negativo) VALUES
 (1, 'MATERIAS-PRIMAS', 1, 1, 'KG', NULL, 7, 'PC', 'X', 0, 2, NULL, NULL, NULL, 1, 1, NULL, 0, 'E', 0, 0),
 (2, 'EMBALAGENS', 1, 4, 'UN', NULL, 15, 'PC', 'X', 0, 3, NULL, NULL, NULL, 1, 0, NULL, 0, 'E', 0, 0),
 (3, 'MATERIAL DE LIMPEZA', 1, 1, 'UN', NULL, 5, 'DI', 'Y', 1, 8, NULL, 3, NULL, 1, 1, NULL, 0, 'E', 0, 0),
 (4, 'EPI - EQUIPAMENTOS DE PROTECAO INDIVIDUAL', 1, 1, 'UN', NULL, 10, 'PC', 'Y', 1, 8, NULL, 3, NULL, 1, 0, NULL, 0, 'E', 0, 0),
 (5, 'PECAS DE MANUTENCAO', 2, 5, 'UN', NULL, 20, 'A', 'Z', 0, 8, NULL, 3, NULL, 1, 0, NULL, 0, 'E', 0, 1),
 (6, 'PRODUTOS ACABADOS - CORTES BOVINOS', 3, 2, 'KG', NULL, 0, 'PC', 'X', 0, 5, 1, 1, 'CAIXA', 1, 1, 'U', 1, 'E', 1, 0),
 (7, 'PRODUTOS ACABADOS - CORTES SUINOS', 3, 2, 'KG', NULL, 0, 'PC', 'X', 0, 5, 3, 1, 'CAIXA', 1, 1, 'U', 1, 'E', 0, 0),
 (8, 'SERVICOS', 4, 1, 'UN', NULL, 0, 'DI', 'Z', 1, 10, 6, 5, NULL, 0, 0, NULL, 0, 'E', 0, 0),
 (9, 'GRAOS E CEREAIS', 3, 9, 'SC', NULL, 0, 'PC', 'X', 0, 1, 5, 4, 'SACO', 1, 0, 'U', 1, 'E', 0, 0),
 (13, 'EMBUTIDOS E DEFUMADOS', 3, 3, 'KG', NULL, 0, 'PC', 'X', 0, 5, 4, 2, 'CAIXA', 1, 1, 'T', 1, 'E', 0, 0)
ON CONFLICT DO NOTHING;
SELECT setval('kavro_mat.sq_familia', (SELECT max(codigo_familia) FROM kavro_mat.familia));

INSERT INTO kavro_mat.familia_unidade_medida (codigo_familia, codigo_unidade_medida, prefixo, sufixo) VALUES
 (6, 'KG', NULL, NULL), (6, 'CX', NULL, '1'), (7, 'KG', NULL, NULL), (9, 'SC', NULL, NULL), (9, 'KG', NULL, '9')
ON CONFLICT DO NOTHING;
INSERT INTO kavro_mat.familia_tamanho (codigo_familia, id_tamanho, prefixo, sufixo) VALUES
 (13, 1, 'P', NULL), (13, 2, NULL, NULL), (13, 3, NULL, 'G')
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.grupo (codigo_familia, codigo_grupo, nome, codigo_empenho, semana_compra, conta_contabil,
    indice_tolerancia, id_historico, ativo, margem, gera_solicitacao_automatica, permite_todas_contas_consumo,
    exportar_modulo_pdv, margem_lucro, utiliza_custo_venda_produto) VALUES
 (1, 1, 'BOVINOS PARA ABATE', NULL, 'Segunda', 4, 2, 2, 1, 0, 0, 1, 0, NULL, 0),
 (1, 2, 'SUINOS PARA ABATE', NULL, 'Segunda', 4, 2, 2, 1, 0, 0, 1, 0, NULL, 0),
 (1, 3, 'CONDIMENTOS E ADITIVOS', NULL, 'Quarta', 4, 5, 2, 1, 0, 1, 0, 0, NULL, 0),
 (1, 4, 'TRIPAS E ENVOLTORIOS', 103, 'Quarta', 4, 5, 2, 1, 0, 1, 0, 0, NULL, 0),
 (2, 1, 'CAIXAS DE PAPELAO', 103, 'Terca', 6, 10, 2, 1, 0, 1, 0, 0, NULL, 0),
 (2, 2, 'FILMES E SACOS PLASTICOS', 103, 'Terca', 6, 10, 2, 1, 0, 1, 0, 0, NULL, 0),
 (2, 3, 'ETIQUETAS E ROTULOS', 103, 'Terca', 6, 5, 2, 1, 0, 0, 0, 0, NULL, 0),
 (2, 4, 'BANDEJAS', 103, 'Terca', 6, 10, 2, 1, 0, 0, 0, 0, NULL, 0),
 (3, 1, 'DETERGENTES E DESENGRAXANTES', 104, 'Quinta', 5, 0, 1, 1, 0, 0, 0, 0, NULL, 0),
 (3, 2, 'SANITIZANTES', 104, 'Quinta', 5, 0, 1, 1, 0, 0, 0, 0, NULL, 0),
 (3, 3, 'UTENSILIOS DE LIMPEZA', NULL, 'Quinta', 5, 0, 1, 1, 0, 0, 1, 0, NULL, 0),
 (4, 1, 'LUVAS', 105, 'Sexta', 5, 0, 1, 1, 0, 1, 0, 0, NULL, 0),
 (4, 2, 'CALCADOS DE SEGURANCA', 105, 'Sexta', 5, 0, 1, 1, 0, 0, 0, 0, NULL, 0),
 (4, 3, 'PROTECAO AUDITIVA E VISUAL', 105, 'Sexta', 5, 0, 1, 1, 0, 0, 0, 0, NULL, 0),
 (4, 4, 'VESTIMENTAS TERMICAS', 105, 'Sexta', 5, 0, 1, 1, 0, 0, 0, 0, NULL, 0),
 (5, 1, 'ROLAMENTOS E MANCAIS', 102, 'Segunda', 5, 0, 1, 1, 0, 0, 0, 0, NULL, 0),
 (5, 2, 'CORREIAS E POLIAS', 102, 'Segunda', 5, 0, 1, 1, 0, 0, 0, 0, NULL, 0),
 (5, 3, 'MATERIAL ELETRICO', 102, 'Segunda', 5, 0, 1, 1, 0, 0, 0, 0, NULL, 0),
 (5, 4, 'PARAFUSOS E FIXADORES', 102, 'Segunda', 5, 0, 1, 1, 0, 0, 0, 0, NULL, 0),
 (5, 5, 'PECAS DE REFRIGERACAO', 102, 'Segunda', 5, 0, 1, 1, 0, 0, 0, 0, NULL, 0),
 (5, 9, 'PECAS DE CALDEIRA A LENHA (DESATIVADO)', NULL, NULL, 5, 0, NULL, 0, 0, 0, 1, 0, NULL, 0),
 (6, 1, 'CORTES DO TRASEIRO', NULL, NULL, NULL, 0, NULL, 1, 0, 0, 1, 0, NULL, 1),
 (6, 2, 'CORTES DO DIANTEIRO', NULL, NULL, NULL, 0, NULL, 1, 0, 0, 1, 0, NULL, 1),
 (6, 3, 'MIUDOS BOVINOS', NULL, NULL, NULL, 0, NULL, 1, 0, 0, 1, 0, NULL, 1),
 (7, 1, 'CORTES SUINOS IN NATURA', NULL, NULL, NULL, 0, NULL, 1, 0, 0, 1, 0, NULL, 1),
 (8, 1, 'MANUTENCAO TERCEIRIZADA', NULL, NULL, 5, 0, 1, 1, 0, 0, 1, 0, NULL, 0),
 (8, 2, 'TRANSPORTE E LOGISTICA', NULL, NULL, 5, 0, 1, 1, 0, 0, 1, 0, NULL, 0),
 (8, 3, 'ANALISES E CONSULTORIAS', NULL, NULL, 5, 0, 1, 1, 0, 0, 1, 0, NULL, 0),
 (9, 1, 'SOJA', NULL, NULL, 7, 0.5, NULL, 1, 3.5, 0, 1, 0, NULL, 0),
 (9, 2, 'MILHO', NULL, NULL, 7, 0.5, NULL, 1, 3.0, 0, 1, 0, NULL, 0),
 (9, 3, 'TRIGO', NULL, NULL, 7, 0.5, NULL, 1, 4.0, 0, 1, 0, NULL, 0),
 (13, 1, 'LINGUICAS', NULL, NULL, NULL, 0, NULL, 1, 0, 0, 1, 1, 35, 1),
 (13, 2, 'SALSICHAS E MORTADELAS', NULL, NULL, NULL, 0, NULL, 1, 0, 0, 1, 1, 30, 1),
 (13, 3, 'DEFUMADOS', NULL, NULL, NULL, 0, NULL, 1, 0, 0, 1, 0, NULL, 1)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.grupo_fornecedor (codigo_familia, codigo_grupo, codigo_fornecedor) VALUES
 (1, 3, 5), (1, 4, 5), (2, 1, 7), (2, 1, 1), (2, 2, 1), (2, 3, 1), (2, 4, 1),
 (3, 1, 3), (3, 2, 3), (3, 3, 3), (4, 1, 4), (4, 2, 4), (4, 3, 4), (4, 4, 4),
 (5, 1, 2), (5, 2, 2), (5, 5, 6), (8, 1, 6), (8, 3, 8)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.grupo_objeto_empenho (codigo_familia, codigo_grupo, codigo_objeto_custo, codigo_empenho, padrao)
SELECT * FROM (VALUES (3, 3, 10, 104, 0), (3, 3, 20, 104, 0), (3, 3, 30, 104, 0), (8, 1, 50, 102, 0)) v(f, g, o, e, p)
WHERE NOT EXISTS (SELECT 1 FROM kavro_mat.grupo_objeto_empenho);

-- Grants. ana maintains everything and holds every flag.
INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, autoriza_requisicao, confirma_compra,
    requisitar, manutencao, permite_compra_direta, solicita_compra)
SELECT codigo_familia, codigo_grupo, 'ANA', 1, 1, 1, 1, 1, 1 FROM kavro_mat.grupo
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, autoriza_requisicao, confirma_compra,
    requisitar, manutencao, permite_compra_direta, solicita_compra)
SELECT codigo_familia, codigo_grupo, 'BRUNO', 0, 0, 1, CASE WHEN codigo_familia = 5 THEN 0 ELSE 1 END, 0, 0
  FROM kavro_mat.grupo WHERE codigo_familia IN (1, 5, 6, 7, 13)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, autoriza_requisicao, confirma_compra,
    requisitar, manutencao, permite_compra_direta, solicita_compra)
SELECT codigo_familia, codigo_grupo, 'CARLA', 1, 1, 1, 1, 1, 1
  FROM kavro_mat.grupo WHERE codigo_familia IN (2, 3, 4, 5, 8)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.grupo_usuario (codigo_familia, codigo_grupo, usuario, autoriza_requisicao, confirma_compra,
    requisitar, manutencao, permite_compra_direta, solicita_compra)
SELECT codigo_familia, codigo_grupo, 'DIEGO', 0, 1, 1, 1, 0, 1
  FROM kavro_mat.grupo WHERE codigo_familia IN (3, 8, 9)
ON CONFLICT DO NOTHING;
